export * from "./copilot";
export * from "./hotword";
export * from "./knowledge";
export * from "./login";
export * from "./resume";
export * from "./user";

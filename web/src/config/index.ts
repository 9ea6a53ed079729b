export * from "./endpoints";
export * from "./buildSettings";

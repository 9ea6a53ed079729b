export * from "./tokenStore";
export * from "./tokenFormat";

export * from "./client";
export * from "./enums";
export * from "./errors";
export * from "./hooks";
export * from "./types";
export * from "./endpoints";

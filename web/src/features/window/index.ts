export * from "./windowOpacity";
export * from "./windowSettings";
export { OpacityProvider, useOpacity, type OpacityContextValue } from "./OpacityProvider";
export * from "./protection";

export * from "./windowOpacity";
export * from "./windowSettings";
export { OpacityProvider, useOpacity, useOptionalOpacity, type OpacityContextValue } from "./OpacityProvider";
export * from "./protection";

export { detectPlatform } from "@/platform/host";
export * from "./shortcutDefinitions";
export * from "./shortcutText";
export * from "./shortcutConfig";
export * from "./shortcutRegistration";
export {
  GLOBAL_SHORTCUT_EVENT,
  isGlobalShortcutRegistered,
  registerGlobalShortcut,
  unregisterGlobalShortcut,
  type GlobalShortcutEvent,
  type GlobalShortcutHandler,
  type GlobalShortcutState,
} from "./globalShortcut";

export { WindowsTitleBar, TitleBarSlot, applyWindowsTitleBarClass } from "./WindowsTitleBar";

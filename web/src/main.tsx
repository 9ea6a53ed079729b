// Modules imported here run their own start-up first, in this order: the keychain read starts,
// then the first screen's files start loading, then the translation runtime picks the interface
// language, starts loading its texts and sets the page's lang attribute before anything renders.
import "./app/startSessionRead";
import "./app/preloadFirstScreen";
import "./i18n";
import "./styles/globals.css";
import { captureReferralCode } from "@/features/referral";
import { captureAdChannel } from "./app/adChannel";
import { guardDesktopOrigin } from "./app/originGuard";
import { createQueryClient } from "./app/queryClient";
import { startApp } from "./app/startApp";
import { applyHostFontStack } from "./styles/hostFonts";
import { applyStoredTheme } from "./styles/theme";
import { applyWindowsTitleBarClass } from "@/features/titleBar";

// An invitation link must be read before anything can change the address.
captureReferralCode();
applyStoredTheme();
applyWindowsTitleBarClass();
applyHostFontStack();
// A remote page must never keep the window: leave before anything renders.
if (!guardDesktopOrigin()) {
  captureAdChannel();
  const queryClient = createQueryClient();
  void startApp(queryClient);
}

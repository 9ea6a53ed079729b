export { AuthProvider, useAuth, isSignedIn, type AuthContextValue } from "./AuthProvider";
export { AuthSessionWatcher } from "./AuthSessionWatcher";
export { SignInDialog, type SignInDialogProps } from "./SignInDialog";
export { SignInForm } from "./SignInForm";
export { SignInPromptCard, SignInRequiredState } from "./SignInPromptCard";
export { useLogout, logout, SIGN_OUT_FAILED } from "./useLogout";
export { ContactSupportDialog } from "./ContactSupportDialog";
export { formatDateTime } from "./formatDateTime";
export {
  completeGoogleWebSignIn,
  saveGoogleWebSignIn,
  clearGoogleWebSignIn,
  hasGoogleReturn,
  GOOGLE_TRANSACTION_PARAM,
} from "./googleWeb";
export { postAuth } from "./postAuth";
export { SignInVerification } from "./SignInVerification";
export { loadTurnstileScript } from "./turnstileScript";

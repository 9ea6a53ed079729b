export { authModule, challengeOf, createAuthModule } from "./signIn.js";
export { loginModule } from "./shortToken.js";
export { DEFAULT_AUTH_LIMITS, loadAuthSettings, type AuthLimits, type AuthSettings, type CaptchaMode } from "./settings.js";

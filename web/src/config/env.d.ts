/// <reference types="vite/client" />

// Build settings read by src/config. All are optional; unset values fall
// back to the local development service.
interface ImportMetaEnv {
  readonly VITE_API_BASE_URL?: string;
  readonly VITE_STATIC_BASE_URL?: string;
  readonly VITE_APP_BASE_URL?: string;
  readonly VITE_WWW_BASE_URL?: string;
  readonly VITE_RELEASE_BASE_URL?: string;
  readonly VITE_TURNSTILE_SITE_KEY?: string;
  readonly VITE_AUTH_TOKEN_PREFIX?: string;
  readonly VITE_TUTORIAL_VIDEO_URL?: string;
  readonly VITE_TUTORIAL_PLAYER_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}

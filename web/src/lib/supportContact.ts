const env = import.meta.env as ImportMetaEnv & { readonly VITE_SUPPORT_EMAIL?: string };

/** The support address shown by the error page and the contact dialog; a build setting. */
export const SUPPORT_EMAIL = env.VITE_SUPPORT_EMAIL?.trim() || "support@brevanto.com";

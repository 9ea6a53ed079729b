/**
 * Addresses of retired pages and where their visitors are sent instead (replacing the history
 * entry). Unknown addresses are the splat page's business, not this table's.
 */
export const REDIRECTS: Readonly<Record<string, string>> = {
  // The root holds no page: the app opens on home (in the entry, so no page file loads first).
  "/": "/home",
  // The site's download page: the copied desktop download link lands here when the web app
  // stands in for the site, as it does by default.
  "/download": "/client-download",
  "/language-test": "/",
  "/mock-interview-demo": "/",
  "/mock-interview/test": "/",
  "/websocket-test": "/",
};

/**
 * Addresses of retired pages and where their visitors are sent instead (replacing the history
 * entry). Unknown addresses are the splat page's business, not this table's.
 */
export const REDIRECTS: Readonly<Record<string, string>> = {
  "/language-test": "/",
  "/mock-interview-demo": "/",
  "/mock-interview/test": "/",
  "/websocket-test": "/",
};

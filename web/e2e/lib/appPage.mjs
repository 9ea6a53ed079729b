// Opens the built app in a fresh Chromium profile mapped onto a private test service, optionally
// signed in with a token from `/__test/users`.
import { launchMapped } from "./answersService.mjs";

/**
 * `token` null opens the app signed out. `beforeLoad` runs in the page before any app script (a
 * function and its argument, as for addInitScript), e.g. to stub the clipboard or load the fake host.
 */
export async function openApp(preview, service, { path, token = null, width = 1024, height = 800, language = "en", beforeLoad = [] } = {}) {
  const session = await launchMapped(service.port, { viewport: { width, height }, locale: "en-US" });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ([stored, lang]) => {
      if (stored) localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", lang);
    },
    [token, language],
  );
  for (const script of beforeLoad) await page.addInitScript(...script);
  if (path) await page.goto(preview.baseUrl + path);
  return { page, context: session.context, close: session.close };
}

/** A user of the test service with `count` seeded records (companies and statuses cycle). */
export async function seededUser(service, count, extra = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", {});
  const { record_ids: recordIds } = await service.post("/__test/records/bulk", { user_id: userId, count, ...extra });
  return { token, userId, recordIds };
}

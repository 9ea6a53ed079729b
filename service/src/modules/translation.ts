import type { ServiceModule } from "../services.js";

/** The translation protocol the client speaks; it refuses any other version as unsupported. */
export const TRANSLATION_PROTOCOL_VERSION = 2;

interface Capabilities {
  protocol_version: number;
  available: boolean;
}

/**
 * Live translation. This service has no translation stream yet, so it says so: a start form that asks
 * for translation is told "unavailable" instead of creating a record that would never be translated.
 */
export const translationModule: ServiceModule = {
  name: "translation",
  register({ router, services }) {
    const actual: Capabilities = { protocol_version: TRANSLATION_PROTOCOL_VERSION, available: false };
    let scripted: Capabilities | null = null;

    router.publicGet("/copilot/translation_capabilities", () => ({ ...(scripted ?? actual) }));

    if (!services.config.testMode) return;

    // Test mode only: answer other capabilities (an older protocol, or available) until cleared with {}.
    router.publicPost("/__test/translation_capabilities", async (ctx) => {
      const body = await ctx.body();
      const version = body.optionalInt("protocol_version", { min: 0 });
      const available = body.optionalBool("available");
      scripted = version === undefined && available === undefined ? null : { protocol_version: version ?? actual.protocol_version, available: available ?? actual.available };
      return { ...(scripted ?? actual) };
    });
  },
};

import { test } from "node:test";
import assert from "node:assert/strict";
import { loadConfig } from "../src/config.js";

test("the service listens on loopback unless told to listen beyond it", () => {
  assert.equal(loadConfig({}).host, "127.0.0.1");
  assert.equal(loadConfig({ BREVANTO_SERVICE_HOST: "0.0.0.0" }).host, "0.0.0.0");
  // A phone's page comes from the web app's network address; its origin is allowed by name only.
  const lan = loadConfig({ BREVANTO_ALLOWED_ORIGINS: "http://192.168.1.20:4173" });
  assert.ok(lan.allowedOrigins.includes("http://192.168.1.20:4173"));
  assert.ok(!loadConfig({}).allowedOrigins.includes("http://192.168.1.20:4173"));
});

import { describe, expect, it } from "vitest";
import { resolveEndpointConfig } from "./endpoints";
import { DEFAULT_AUTH_TOKEN_PREFIX, resolveAuthTokenPrefix } from "./buildSettings";

describe("endpoint settings", () => {
  it("fall back to the local service and web app", () => {
    expect(resolveEndpointConfig({})).toEqual({
      API_BASE_URL: "http://127.0.0.1:8002",
      STATIC_BASE_URL: "http://127.0.0.1:8002",
      APP_BASE_URL: "http://127.0.0.1:4173",
      WWW_BASE_URL: "http://127.0.0.1:4173",
    });
  });

  it("take the build's values without trailing slashes, and the static host follows the API host", () => {
    const config = resolveEndpointConfig({
      VITE_API_BASE_URL: " https://api.example.test/ ",
      VITE_APP_BASE_URL: "https://app.example.test//",
      VITE_WWW_BASE_URL: "",
    });
    expect(config).toEqual({
      API_BASE_URL: "https://api.example.test",
      STATIC_BASE_URL: "https://api.example.test",
      APP_BASE_URL: "https://app.example.test",
      WWW_BASE_URL: "https://app.example.test",
    });
    expect(Object.isFrozen(config)).toBe(true);
  });

  it("use a separate static host when one is set", () => {
    expect(resolveEndpointConfig({ VITE_STATIC_BASE_URL: "https://cdn.example.test/" }).STATIC_BASE_URL).toBe(
      "https://cdn.example.test",
    );
  });

  it("take the token prefix from the build, or the shared default", () => {
    expect(resolveAuthTokenPrefix({})).toBe(DEFAULT_AUTH_TOKEN_PREFIX);
    expect(resolveAuthTokenPrefix({ VITE_AUTH_TOKEN_PREFIX: "abc" })).toBe("abc");
  });
});

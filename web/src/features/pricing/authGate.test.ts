import { describe, expect, it } from "vitest";
import { getAuthGateState, isAuthGateContent } from "./authGate";

describe("getAuthGateState", () => {
  it.each([
    [true, true, "loading", false],
    [false, true, "loading", false],
    [true, false, "content", true],
    [false, false, "login-required", false],
  ] as const)("signed in %s, loading %s → %s", (isAuthenticated, isAuthLoading, state, content) => {
    const result = getAuthGateState({ isAuthenticated, isAuthLoading });
    expect([result, isAuthGateContent(result)]).toEqual([state, content]);
  });
});

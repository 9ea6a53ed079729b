import { AxiosError, AxiosHeaders } from "axios";
import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const clearAuthSession = vi.fn<() => Promise<void>>();
vi.mock("@/auth", () => ({ clearAuthSession: () => clearAuthSession() }));

const { buildErrorReport, ErrorFallback, summarizeError } = await import("./ErrorFallback");

function httpError(status: number, url: string, data: unknown, method = "post") {
  const config = { url, method, headers: new AxiosHeaders() };
  return new AxiosError("Request failed with status code " + status, "ERR_BAD_REQUEST", config, null, {
    status,
    statusText: "",
    headers: {},
    config,
    data,
  });
}

afterEach(() => {
  vi.restoreAllMocks();
  clearAuthSession.mockReset();
});

describe("error summary and copied details", () => {
  it.each([
    [httpError(500, "/copilot/create", { message: "db down" }), "[AxiosError] 500 POST /copilot/create - db down"],
    [httpError(404, "/user/info", "not json", "get"), "[AxiosError] 404 GET /user/info - Request failed with status code 404"],
    [httpError(400, "/sync?token=abc123", { message: "" }), "[AxiosError] 400 POST /sync - Request failed with status code 400"],
    [new Error("render failed"), "render failed"],
    ["plain value", "plain value"],
  ])("summarises %#", (error, expected) => {
    expect(summarizeError(error)).toBe(expected);
  });

  it("never copies the address's query or fragment, and adds the stack when there is one", () => {
    const error = new Error("boom");
    error.stack = "Error: boom\n    at Page (page.tsx:1:1)";
    const report = buildErrorReport(
      error,
      "https://app.example/sync/42?token=s3cret#frag",
      new Date("2024-05-01T10:00:00.000Z"),
    );
    expect(report).toBe(
      [
        "Page: https://app.example/sync/42",
        "Time: 2024-05-01T10:00:00.000Z",
        "Error: boom",
        "Stack:",
        "Error: boom",
        "    at Page (page.tsx:1:1)",
      ].join("\n"),
    );
    expect(report).not.toContain("s3cret");
  });
});

describe("ErrorFallback", () => {
  it("shows the fixed English page for an ordinary error", () => {
    render(<ErrorFallback error={new Error("render failed")} />);
    expect(screen.getByRole("heading", { name: "Something went wrong" })).toBeInTheDocument();
    expect(screen.getByText("render failed")).toBeInTheDocument();
    for (const name of ["Retry", "Go Home", "Copy details", "Expand"]) {
      expect(screen.getByRole("button", { name })).toBeInTheDocument();
    }
  });

  it("signs out and reloads at /home on a 401, showing nothing meanwhile", async () => {
    const assign = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, assign } as Location);
    clearAuthSession.mockResolvedValue();
    const { container } = render(<ErrorFallback error={httpError(401, "/user/info", {})} />);
    expect(container).toBeEmptyDOMElement();
    await act(async () => {});
    expect(clearAuthSession).toHaveBeenCalledTimes(1);
    expect(assign).toHaveBeenCalledWith("/home");
  });

  it("warns and stays blank when the sign-out cannot clear the keychain", async () => {
    const assign = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, assign } as Location);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    clearAuthSession.mockRejectedValue(new Error("locked"));
    render(<ErrorFallback error={httpError(401, "/user/info", {})} />);
    await act(async () => {});
    expect(warn).toHaveBeenCalledWith("Unlock the system keychain and retry sign out.");
    expect(assign).not.toHaveBeenCalled();
  });
});

import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AxiosAdapter, InternalAxiosRequestConfig } from "axios";
import i18next from "i18next";
import "@/i18n";
import { apiClient } from "@/api/client";
import type { ToolTrace } from "@/features/answers";
import { openExternalUrl } from "./openExternalUrl";
import { ToolResultImage } from "./ToolResultImage";
import { ToolTraceBadges } from "./ToolTraceBadges";

let sent: InternalAxiosRequestConfig[] = [];
let reply: { status: number; type: string } = { status: 200, type: "image/png" };
const adapter: AxiosAdapter = async (config) => {
  sent.push(config);
  return { status: reply.status, statusText: "", headers: { "content-type": reply.type }, config, data: new Blob(["x"], { type: reply.type }) };
};
const originalAdapter = apiClient.defaults.adapter;

beforeEach(async () => {
  await i18next.changeLanguage("en");
  sent = [];
  reply = { status: 200, type: "image/png" };
  apiClient.defaults.adapter = adapter;
  vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: vi.fn(() => "blob:result"), revokeObjectURL: vi.fn() }));
});
afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  vi.unstubAllGlobals();
});

const searchSources = [
  { url: "https://example.com/a", title: "Closures explained", site: "example.com" },
  { url: "ftp://files.example.com/b", title: "Old notes" },
  { url: "https://example.org/c" },
];

describe("ToolTraceBadges", () => {
  it("draws nothing for a running search that has found nothing yet", () => {
    const trace: ToolTrace = { version: 1, tools: [{ tool: "web_search", status: "in_progress", events: [{ stage: "searching", time: 1 }] }] };
    const { container } = render(<ToolTraceBadges trace={trace} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("shows code runs as failed when one of them failed, and opens the runs in a popover", async () => {
    const trace: ToolTrace = {
      version: 1,
      tools: [
        {
          tool: "code_interpreter",
          status: "completed",
          events: [],
          results: {
            code_interpreter: {
              execution_count: 2,
              executions: [
                { id: "1", status: "completed", code: "print(1)", logs: "1\n" },
                { id: "2", status: "failed", code: "1/0", logs: "" },
              ],
            },
          },
        },
      ],
    };
    render(<ToolTraceBadges trace={trace} />);
    const badge = screen.getByTestId("tool-badge-code_interpreter");
    expect(badge).toHaveAttribute("data-status", "failed");
    expect(badge).toHaveTextContent("Code failed");
    fireEvent.click(badge);
    const runs = await screen.findAllByTestId("code-execution");
    expect(runs.map((run) => run.textContent)).toEqual([expect.stringContaining("Run 1Completed"), expect.stringContaining("Run 2Failed")]);
    // The first run is open, the second folded; an empty log says so.
    expect(screen.getAllByTestId("code-source").map((x) => x.textContent)).toEqual(["print(1)"]);
    fireEvent.click(screen.getByText("Run 2"));
    expect(screen.getAllByTestId("code-output").map((x) => x.textContent)).toEqual(["1\n", "No output"]);
  });

  it("lists sources in a panel: web addresses as links, other schemes as text, untitled ones named so", async () => {
    const trace: ToolTrace = { version: 1, tools: [{ tool: "web_search", status: "completed", events: [], results: { sources: searchSources } }] };
    render(<ToolTraceBadges trace={trace} />);
    const badge = screen.getByTestId("tool-badge-web_search");
    expect(badge).toHaveTextContent("3 sources");
    fireEvent.click(badge);
    await screen.findByTestId("tool-panel");
    expect(screen.getAllByTestId("tool-source-link").map((a) => a.getAttribute("href"))).toEqual(["https://example.com/a", "https://example.org/c"]);
    expect(screen.getByTestId("tool-source-text")).toHaveTextContent("Old notes");
    expect(screen.getByText("Untitled")).toBeInTheDocument();
    // A second click unpins the panel.
    fireEvent.click(badge);
    await waitFor(() => expect(screen.queryByTestId("tool-panel")).not.toBeInTheDocument());
  });

  it("disables a badge with nothing to show", () => {
    const trace: ToolTrace = { version: 1, tools: [{ tool: "calculator", status: "completed", events: [] }] };
    render(<ToolTraceBadges trace={trace} />);
    const badge = screen.getByTestId("tool-badge-calculator");
    expect(badge).toBeDisabled();
    fireEvent.click(badge);
    expect(screen.queryByTestId("tool-panel")).not.toBeInTheDocument();
  });
});

describe("ToolResultImage", () => {
  it("asks the proxy with the cleaned address and the sign-in and extra headers, and shows a local copy", async () => {
    localStorage.setItem("authing_token", "tok");
    render(<ToolResultImage url={" http://127.0.0.1:8002/copilot/tool_images/a.png?x=1&amp;y=2\\u0026z=3 "} headers={{ "Short-Token": "st" }} />);
    expect(await screen.findByTestId("tool-image")).toHaveAttribute("src", "blob:result");
    expect(sent[0].url).toBe("/copilot/tool_image");
    expect(sent[0].params).toEqual({ url: "http://127.0.0.1:8002/copilot/tool_images/a.png?x=1&y=2&z=3" });
    expect(sent[0].headers.get("Short-Token")).toBe("st");
    localStorage.removeItem("authing_token");
  });

  it.each([
    ["a refusal", { status: 403, type: "application/json" }],
    ["a picture that could carry script", { status: 200, type: "image/svg+xml" }],
  ])("shows the picture as unavailable after %s", async (_name, answer) => {
    reply = answer;
    render(<ToolResultImage url="http://127.0.0.1:8002/copilot/tool_images/a.png" />);
    expect(await screen.findByTestId("tool-image-unavailable")).toHaveTextContent("Image unavailable");
  });

  it("previews the picture inside the page and releases it when it goes away", async () => {
    const { unmount } = render(<ToolResultImage url="http://127.0.0.1:8002/copilot/tool_images/a.png" />);
    fireEvent.click(await screen.findByTestId("tool-image"));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    unmount();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:result");
  });
});

describe("openExternalUrl", () => {
  it("refuses addresses that are not on the web", () => {
    const openWithWindow = vi.fn();
    expect(openExternalUrl("javascript:alert(1)", { isDesktopRuntime: false, openWithWindow })).toBe(false);
    expect(openWithWindow).not.toHaveBeenCalled();
  });

  it("opens a new tab without a way back to the page in a browser", () => {
    const openWithWindow = vi.fn();
    expect(openExternalUrl(" https://example.com/a ", { isDesktopRuntime: false, openWithWindow })).toBe(true);
    expect(openWithWindow).toHaveBeenCalledWith("https://example.com/a", "_blank", "noopener,noreferrer");
  });

  it("hands the address to the host's opener and reports a refusal instead of loading it in the app", async () => {
    const openWithWindow = vi.fn();
    const onRefused = vi.fn();
    const logError = vi.fn();
    const openWithShell = vi.fn(() => Promise.reject(new Error("not allowed")));
    expect(openExternalUrl("https://example.com/a", { isDesktopRuntime: true, openWithShell, openWithWindow, onRefused, logError })).toBe(true);
    await act(async () => undefined);
    expect(openWithShell).toHaveBeenCalledWith("https://example.com/a");
    expect(onRefused).toHaveBeenCalledWith("https://example.com/a");
    expect(logError).toHaveBeenCalled();
    expect(openWithWindow).not.toHaveBeenCalled();
  });
});

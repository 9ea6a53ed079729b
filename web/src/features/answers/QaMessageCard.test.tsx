import { StrictMode } from "react";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import i18next from "i18next";
import "@/i18n";
import { connectionMonitor } from "@/features/connection";
import { QaMessageCard, type QaMessageCardProps } from "./QaMessageCard";

function sseResponse(messages: unknown[]): Response {
  const body = messages.map((m) => `data: ${JSON.stringify(m)}\n\n`).join("");
  return new Response(body, { status: 200, headers: { "Content-Type": "text/event-stream" } });
}

function jsonResponse(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

const fetchMock = vi.fn<(input: RequestInfo | URL, init?: RequestInit) => Promise<Response>>();

function props(overrides: Partial<QaMessageCardProps> = {}): QaMessageCardProps {
  return {
    messageId: "m1",
    question: "What is a closure?",
    isQuestionEnd: true,
    role: 1,
    recordId: 9,
    mediaSource: 1,
    onAnswer: vi.fn(),
    onAnswerEnd: vi.fn(),
    onRoleChange: vi.fn(),
    ...overrides,
  };
}

beforeEach(async () => {
  await i18next.changeLanguage("en");
  fetchMock.mockReset();
  vi.stubGlobal("fetch", fetchMock);
});
afterEach(() => {
  connectionMonitor.reset();
  vi.unstubAllGlobals();
});

/** The health checks of the connection monitor go through fetch too. */
const answerRequests = () => fetchMock.mock.calls.filter(([url]) => String(url).endsWith("/copilot/question")).length;

describe("QaMessageCard request", () => {
  it("sends one request for its lifetime, however often it re-renders", async () => {
    fetchMock.mockResolvedValue(sseResponse([{ type: "answer", content: "Hi", is_end: true, fast_response: false }]));
    const p = props({ enableWebSearch: true });
    const view = render(<QaMessageCard {...p} />);
    view.rerender(<QaMessageCard {...p} answer="H" />);
    view.rerender(<QaMessageCard {...p} answer="Hi" thinkContent="x" />);
    await waitFor(() => expect(p.onAnswerEnd).toHaveBeenCalled());
    view.rerender(<QaMessageCard {...p} answer="Hi" isAnswerEnd />);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const [url, init] = fetchMock.mock.calls[0];
    expect(String(url)).toMatch(/\/copilot\/question$/);
    expect(init?.credentials).toBe("include");
    expect(JSON.parse(String(init?.body))).toEqual({
      question: "What is a closure?",
      question_source: 1,
      record_id: 9,
      copilot_mode: 1,
      enable_web_search: true,
      enable_calculator: false,
    });
    expect(p.onAnswer).toHaveBeenCalledWith("m1", JSON.stringify({ type: "answer", fast_response: false, content: "Hi", is_end: true }));
  });

  it.each<[string, Partial<QaMessageCardProps>, boolean]>([
    ["an open question", { isQuestionEnd: false }, false],
    ["an ended session", { sessionEnded: true }, false],
    ["an answer taken from a prefetch", { skipAutoAnswerRequest: true }, false],
    ["a message loaded already answered", { isAnswerEnd: true, answer: "done" }, false],
    ["a screenshot question", { fromVision: true, question: '<img src="x">' }, false],
    ["a question with images", { images: ["https://img/1.png"] }, false],
    ["a typed question that mentions <div> and <img>", { question: "Why is <div> block and <img> inline?" }, true],
  ])("%s: request sent = %s", async (_name, overrides, expected) => {
    fetchMock.mockResolvedValue(sseResponse([{ type: "answer", content: "ok", is_end: true }]));
    render(<QaMessageCard {...props(overrides)} />);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(fetchMock).toHaveBeenCalledTimes(expected ? 1 : 0);
  });

  it("shows the typed question as text, not markup", () => {
    render(<QaMessageCard {...props({ isQuestionEnd: false, question: "<b>bold</b> <img src=x onerror=alert(1)>" })} />);
    expect(screen.getByTestId("question-text").textContent).toBe("<b>bold</b> <img src=x onerror=alert(1)>");
    expect(document.querySelector("img")).toBeNull();
  });

  it("shows the purchase panel for a JSON reply with code 1209, and no answer", async () => {
    fetchMock.mockResolvedValue(jsonResponse(402, { code: 1209, message: "Insufficient balance" }));
    const p = props();
    render(<QaMessageCard {...p} />);
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("Insufficient balance");
    expect(screen.getByRole("link", { name: "View plans" }).getAttribute("href")).toBe("/charge");
    expect(p.onAnswerEnd).toHaveBeenCalledWith("m1");
    expect(screen.queryByTestId("answer")).toBeNull();
  });

  it("shows an amber notice for a stream error and for an unreadable reply", async () => {
    fetchMock.mockResolvedValueOnce(sseResponse([{ type: "system", is_end: true, content: "Model offline" }]));
    const first = render(<QaMessageCard {...props()} />);
    expect((await screen.findByRole("alert")).textContent).toBe("Model offline");
    first.unmount();

    fetchMock.mockResolvedValueOnce(new Response("<html>bad gateway</html>", { status: 502, headers: { "Content-Type": "text/html" } }));
    render(<QaMessageCard {...props({ messageId: "m2" })} />);
    expect((await screen.findByRole("alert")).textContent).toBe("The request failed. Please try again.");
  });

  it.each([
    ["en", "Load failed", "Unable to connect to the server"],
    ["zh", "Load failed", "无法连接到服务器"],
    ["zh", "Failed to fetch", "无法连接到服务器"],
  ])("%s: a request the browser could not send (%s) says so in the interface language and asks again only on Retry", async (language, engineText, shown) => {
    await i18next.changeLanguage(language);
    fetchMock.mockRejectedValueOnce(new TypeError(engineText));
    const p = props();
    render(<QaMessageCard {...p} />);
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(shown);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 50));
    });
    expect(answerRequests()).toBe(1);

    fetchMock.mockResolvedValueOnce(sseResponse([{ type: "answer", content: "Back", is_end: true, fast_response: false }]));
    fireEvent.click(screen.getByTestId("answer-retry"));
    await waitFor(() => expect(answerRequests()).toBe(2));
    // What the failed attempt left is dropped before the new answer arrives.
    await waitFor(() => expect(vi.mocked(p.onAnswer!).mock.calls.length).toBe(2));
    expect(vi.mocked(p.onAnswer!).mock.calls.map(([, text]) => JSON.parse(text).type)).toEqual(["restart", "answer"]);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("offers no Retry when the balance ran out: asking again cannot help", async () => {
    fetchMock.mockResolvedValueOnce(jsonResponse(200, { code: 1209, message: "Insufficient balance" }));
    render(<QaMessageCard {...props()} />);
    await screen.findByRole("alert");
    expect(screen.queryByTestId("answer-retry")).toBeNull();
  });

  it("turns the entry into a candidate entry when the whole answer is 'no'", async () => {
    fetchMock.mockResolvedValue(
      sseResponse([
        { type: "answer", content: "n", is_end: false },
        { type: "answer", content: "o", is_end: false },
        { type: "answer", content: "", is_end: true },
      ]),
    );
    const p = props();
    render(<QaMessageCard {...p} />);
    await waitFor(() => expect(p.onRoleChange).toHaveBeenCalledWith("m1", 2));
  });

  it("skips an unreadable message and goes on", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    fetchMock.mockResolvedValue(
      new Response('data: {oops\n\ndata: {"type":"answer","content":"fine","is_end":true}\n\n', {
        headers: { "Content-Type": "text/event-stream" },
      }),
    );
    const p = props();
    render(<QaMessageCard {...p} />);
    await waitFor(() => expect(p.onAnswer).toHaveBeenCalledTimes(1));
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it("aborts the stream when the session ends and reports the answer as ended", async () => {
    let signal: AbortSignal | undefined;
    fetchMock.mockImplementation((_url, init) => {
      signal = init?.signal ?? undefined;
      const stream = new ReadableStream({
        start(controller) {
          controller.enqueue(new TextEncoder().encode('data: {"type":"answer","content":"par","is_end":false}\n\n'));
        },
      });
      return Promise.resolve(new Response(stream, { headers: { "Content-Type": "text/event-stream" } }));
    });
    const p = props();
    const view = render(<QaMessageCard {...p} />);
    await waitFor(() => expect(p.onAnswer).toHaveBeenCalledTimes(1));
    view.rerender(<QaMessageCard {...p} answer="par" sessionEnded />);
    await waitFor(() => expect(p.onAnswerEnd).toHaveBeenCalledWith("m1"));
    expect(signal?.aborted).toBe(true);
  });
});

/** An answer stream that sends its first piece and stays open; the signal tells when it was stopped. */
function openStream(first: string) {
  const state: { signal?: AbortSignal } = {};
  fetchMock.mockImplementation((_url, init) => {
    state.signal = init?.signal ?? undefined;
    const stream = new ReadableStream({
      start(controller) {
        controller.enqueue(new TextEncoder().encode(`data: ${JSON.stringify({ type: "answer", content: first, is_end: false })}\n\n`));
      },
    });
    return Promise.resolve(new Response(stream, { headers: { "Content-Type": "text/event-stream" } }));
  });
  return state;
}

/** The session screen's switch between its wide and narrow layouts: the card is mounted again in a new place. */
function Layout({ wide, card }: { wide: boolean; card: QaMessageCardProps }) {
  return wide ? (
    <section>
      <QaMessageCard {...card} />
    </section>
  ) : (
    <aside>
      <QaMessageCard {...card} />
    </aside>
  );
}

describe("QaMessageCard mounted again for the same message", () => {
  it("keeps the running answer: no second request, no early end, and the stream reaches the page", async () => {
    const stream = openStream("par");
    const p = props();
    const view = render(<Layout wide card={p} />);
    await waitFor(() => expect(p.onAnswer).toHaveBeenCalledTimes(1));
    view.rerender(<Layout wide={false} card={{ ...p, answer: "par" }} />);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(answerRequests()).toBe(1);
    expect(stream.signal?.aborted).toBe(false);
    expect(p.onAnswerEnd).not.toHaveBeenCalled();

    // Once no card shows the message, its request stops.
    view.unmount();
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(stream.signal?.aborted).toBe(true);
  });

  it("keeps a failed request's notice and its Retry", async () => {
    fetchMock.mockRejectedValueOnce(new TypeError("Load failed"));
    const p = props();
    const view = render(<Layout wide card={p} />);
    expect((await screen.findByRole("alert")).textContent).toBe("Unable to connect to the server");
    view.rerender(<Layout wide={false} card={{ ...p, isAnswerEnd: true }} />);
    expect(screen.getByRole("alert").textContent).toBe("Unable to connect to the server");

    fetchMock.mockResolvedValueOnce(sseResponse([{ type: "answer", content: "Back", is_end: true, fast_response: false }]));
    fireEvent.click(screen.getByTestId("answer-retry"));
    await waitFor(() => expect(answerRequests()).toBe(2));
    await waitFor(() => expect(screen.queryByText("Unable to connect to the server")).toBeNull());
    expect(vi.mocked(p.onAnswer!).mock.calls.map(([, text]) => JSON.parse(text).type)).toEqual(["restart", "answer"]);
  });

  it("sends the request once under development's double mounting", async () => {
    const stream = openStream("par");
    const p = props();
    render(
      <StrictMode>
        <QaMessageCard {...p} />
      </StrictMode>,
    );
    await waitFor(() => expect(p.onAnswer).toHaveBeenCalledTimes(1));
    expect(answerRequests()).toBe(1);
    expect(stream.signal?.aborted).toBe(false);
  });
});

describe("QaMessageCard rendering", () => {
  it.each([
    ["Hello", "He", "llo"],
    ["abc", "", "abc"],
  ])("dims the unfinished end of %j", (question, plain, dimmed) => {
    render(<QaMessageCard {...props({ question, isQuestionEnd: false })} />);
    const text = screen.getByTestId("question-text");
    expect(text.querySelector(".opacity-50")?.textContent).toBe(dimmed);
    expect(text.textContent).toBe(plain + dimmed);
  });

  it("sanitises a screenshot question", () => {
    render(<QaMessageCard {...props({ fromVision: true, isQuestionEnd: false, question: "<p><b>Q</b></p><script>alert(1)</script><img src=x onerror=alert(1)>" })} />);
    expect(screen.getByTestId("question").innerHTML).toBe('<div class="break-words"><p><b>Q</b></p></div>');
  });

  it("shows the empty-answer notice for an answer that ended without text", () => {
    render(<QaMessageCard {...props({ isAnswerEnd: true, answer: "" })} />);
    expect(screen.getByRole("alert").textContent).toBe("The model did not return a valid answer. Please try again.");
  });

  it("shows a candidate entry without an answer area", () => {
    render(<QaMessageCard {...props({ role: 2, isAnswerEnd: true, answer: "no" })} />);
    expect(screen.getByText("Candidate")).toBeTruthy();
    expect(screen.queryByTestId("answer-area")).toBeNull();
  });

  it("marks a fast answer", async () => {
    render(<QaMessageCard {...props({ isAnswerEnd: true, answer: "**Yes**", fastResponse: true })} />);
    expect(screen.getByTitle("Ultra-fast mode")).toBeTruthy();
    // The markdown renderer loads on first use.
    await waitFor(() => expect(screen.getByTestId("answer").querySelector("strong")?.textContent).toBe("Yes"), { timeout: 10_000 });
  });
});

import { act, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import i18next from "i18next";
import "@/i18n";
import { TranslationProvider } from "./TranslationProvider";
import { TranslationView, type TranslationViewProps } from "./TranslationView";
import type { TranslationResult } from "./translationResult";
import type { StreamTranslation, TranslationRecord } from "./translationStore";
import type { TranslationRequest, TranslationResultCallback } from "./translationStream";

interface Pending {
  request: TranslationRequest;
  onResult: TranslationResultCallback;
  resolve(): void;
  reject(error: unknown): void;
}

let pending: Pending[] = [];
const stream: StreamTranslation = (request, _signal, onResult) =>
  new Promise((resolve, reject) => pending.push({ request, onResult, resolve, reject }));

const settings = { question_translation_language: "ja", answer_translation_language: "ja", translation_revision: 0 };

function answer(text: string, complete: boolean, source = "The **answer**."): TranslationResult {
  return { record_id: 7, kind: "answer", source, text, language: "ja", revision: 0, complete };
}

function renderView(view: Partial<TranslationViewProps> = {}, record: TranslationRecord = { info: settings }, provided = true) {
  const props: TranslationViewProps = { kind: "answer", source: "The **answer**.", complete: true, ...view };
  const content = (
    <TranslationView {...props}>
      <p data-testid="source">{props.source}</p>
    </TranslationView>
  );
  return render(
    provided ? (
      <TranslationProvider record={record} recordId={7} active stream={stream}>
        {content}
      </TranslationProvider>
    ) : (
      content
    ),
  );
}

const flush = () => act(async () => undefined);
const layout = () => document.querySelector('[data-translation-layout="parallel"]');
const column = () => screen.getByRole("region", { name: "Translation" });

beforeEach(async () => {
  pending = [];
  await i18next.changeLanguage("en");
});

describe("TranslationView", () => {
  it("shows the source beside its translation as it streams, rendered as markdown", async () => {
    renderView();
    await flush();
    expect(layout()).not.toBeNull();
    expect(screen.getByText("Original")).toBeTruthy();
    expect(screen.getByText("Japanese translation")).toBeTruthy();
    expect(column().textContent).toContain("Translating...");
    expect(pending.map((p) => p.request.source)).toEqual(["The **answer**."]);

    act(() => pending[0].onResult(answer("[ja] Gur **nafjre**", false)));
    // The markdown renderer loads on first use.
    await waitFor(() => expect(column().querySelector("strong")?.textContent).toBe("nafjre"), { timeout: 10_000 });
    expect(column().querySelector('[data-translation-segment="streaming"]')).not.toBeNull();
    act(() => pending[0].onResult(answer("[ja] Gur **nafjre**.", true)));
    expect(column().querySelector('[data-translation-segment="complete"]')?.textContent).toBe("[ja] Gur nafjre.");
    expect(screen.getByTestId("source").textContent).toBe("The **answer**.");
  });

  it("renders a translation through the sanitising renderer: HTML stays text and script links are dropped", () => {
    renderView({}, { info: settings, translations: [answer('<img src=x onerror="alert(1)"> [go](javascript:alert(1))', true)] });
    expect(column().querySelector("img")).toBeNull();
    expect(column().textContent).toContain('<img src=x onerror="alert(1)">');
    expect(column().querySelector("a")?.getAttribute("href") ?? "").not.toMatch(/javascript/);
  });

  it("says a translation failed under what arrived of it", async () => {
    renderView();
    await flush();
    act(() => pending[0].onResult(answer("[ja] half", false)));
    await act(async () => pending[0].reject(new Error("translation stream interrupted")));
    expect(column().textContent).toBe("Japanese translation[ja] halfTranslation failed");
  });

  it.each([
    ["an answer still streaming", { complete: false }, "Translation starts when the answer is complete"],
    ["a question still being spoken", { kind: "question" as const, source: "Tell me", complete: false }, "Translation starts when the question is complete"],
  ])("waits visibly for %s", async (_, view, text) => {
    renderView(view);
    await flush();
    expect(column().textContent).toContain(text);
    expect(pending).toHaveLength(0);
  });

  it("shows a stored translation by its own language when the record no longer asks for one", async () => {
    renderView({}, { info: { ...settings, answer_translation_language: "" }, translations: [answer("[ja] kept", true)] });
    await flush();
    expect(screen.getByText("Japanese translation")).toBeTruthy();
    expect(column().textContent).toContain("[ja] kept");
    expect(pending).toHaveLength(0);
  });

  it.each([
    ["outside a provider", {}, { info: settings }, false],
    ["for a text that is not eligible", { eligible: false }, { info: settings }, true],
    ["for a blank text", { source: "  " }, { info: settings }, true],
    ["without a language or a translation", {}, { info: { ...settings, answer_translation_language: "" } }, true],
    ["for history of a record set up for translation", {}, { info: settings, details: [{ answer: "The **answer**." }] }, true],
  ])("shows only the source %s", async (_, view, record, provided) => {
    renderView(view, record, provided);
    await flush();
    expect(layout()).toBeNull();
    expect(screen.getByTestId("source")).toBeTruthy();
    expect(pending).toHaveLength(0);
  });
});

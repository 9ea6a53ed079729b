import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  TASK_MAX_POLL_FAILURES,
  formatFileSize,
  getFileFormat,
  pollImportTask,
  taskProgress,
  type ImportTask,
} from "./knowledgeImport";

describe("import file helpers", () => {
  it.each([
    [0, "0 KB"],
    [-5, "0 KB"],
    [NaN, "0 KB"],
    [1023, "1023 B"],
    [2048, "2.0 KB"],
    [20480, "20 KB"],
    [1572864, "1.5 MB"],
  ])("size %s shows %s", (bytes, text) => expect(formatFileSize(bytes)).toBe(text));

  it.each([
    ["Report.PDF", "pdf"],
    ["archive.tar.xlsx", "xlsx"],
    ["noext", ""],
  ])("format of %s is %s", (name, format) => expect(getFileFormat(name)).toBe(format));

  it.each([
    [{ processed_count: 1, total_count: 3 }, 33],
    [{ processed_count: 5, total_count: 3 }, 100],
    [{ processed_count: 2 }, 0],
  ])("progress of %o is %s%%", (task, percent) => expect(taskProgress(task)).toBe(percent));
});

describe("pollImportTask", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const running: ImportTask = { task_id: "t1", status: "running", total_count: 2 };
  const httpError = (status: number) => Object.assign(new Error(`HTTP ${status}`), { response: { status } });

  function start(fetchTask: (id: string) => Promise<ImportTask>) {
    const updates: ImportTask[] = [];
    const pollErrors: unknown[] = [];
    const cancel = pollImportTask(running, {
      fetchTask: vi.fn(fetchTask),
      onUpdate: (t) => updates.push(t),
      onPollError: (e) => pollErrors.push(e),
    });
    return { updates, pollErrors, cancel };
  }

  it("polls after 800 ms, then every 1500 ms until the task ends", async () => {
    const replies: ImportTask[] = [
      { status: "running", processed_count: 1, total_count: 2 },
      { status: "success", processed_count: 2, total_count: 2, inserted_count: 2 },
    ];
    const fetchTask = vi.fn(async () => replies.shift()!);
    const updates: ImportTask[] = [];
    pollImportTask(running, { fetchTask, onUpdate: (t) => updates.push(t), onPollError: () => {} });

    await vi.advanceTimersByTimeAsync(799);
    expect(fetchTask).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchTask).toHaveBeenCalledWith("t1");
    await vi.advanceTimersByTimeAsync(1499);
    expect(fetchTask).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchTask).toHaveBeenCalledTimes(2);
    expect(updates.map((u) => u.status)).toEqual(["running", "success"]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fetchTask).toHaveBeenCalledTimes(2);
  });

  it.each([401, 404])("a task the service answers %s for ends as failed at once", async (status) => {
    const { updates, pollErrors } = start(async () => Promise.reject(httpError(status)));
    await vi.advanceTimersByTimeAsync(800);
    expect(updates).toEqual([expect.objectContaining({ status: "failed", task_id: "t1" })]);
    expect(pollErrors).toEqual([]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(updates).toHaveLength(1);
  });

  it("retries a failing poll every 3 s and gives up after several failures in a row", async () => {
    const { updates, pollErrors } = start(async () => Promise.reject(httpError(503)));
    await vi.advanceTimersByTimeAsync(800);
    expect(pollErrors).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2999);
    expect(pollErrors).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1 + 3000 * (TASK_MAX_POLL_FAILURES - 2));
    expect(updates).toEqual([expect.objectContaining({ status: "failed" })]);
    expect(pollErrors).toHaveLength(TASK_MAX_POLL_FAILURES - 1);
  });

  it("a good reply resets the count of failures", async () => {
    let calls = 0;
    const { updates } = start(async () => {
      calls += 1;
      // Fails all but every fifth poll: never enough in a row to give up.
      if (calls % TASK_MAX_POLL_FAILURES !== 0) throw httpError(500);
      return { status: "running", processed_count: calls, total_count: 100 };
    });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(updates.length).toBeGreaterThan(1);
    expect(updates.every((u) => u.status === "running")).toBe(true);
  });

  it("ignores a reply that arrives after cancelling", async () => {
    let resolve: (t: ImportTask) => void = () => {};
    const { updates, cancel } = start(() => new Promise((r) => (resolve = r)));
    await vi.advanceTimersByTimeAsync(800);
    cancel();
    resolve({ status: "success", inserted_count: 2 });
    await vi.advanceTimersByTimeAsync(5000);
    expect(updates).toEqual([]);
  });
});

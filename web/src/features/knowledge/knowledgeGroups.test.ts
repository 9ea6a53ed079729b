import { describe, expect, it } from "vitest";
import { getKnowledgeGroupStats, normalizeKnowledgeType } from "./knowledgeGroups";

describe("normalizeKnowledgeType", () => {
  it.each([
    ["document", "document"],
    ["qa", "qa"],
    ["Document", "qa"],
    ["", "qa"],
    [undefined, "qa"],
    [null, "qa"],
    [3, "qa"],
  ])("%j → %s", (value, expected) => {
    expect(normalizeKnowledgeType(value)).toBe(expected);
  });
});

describe("getKnowledgeGroupStats", () => {
  it.each([
    {
      name: "takes the service's own total",
      group: { qa_count: 2, chunk_count: 3, content_count: 9 },
      stats: { contentCount: 9, qaCount: 2, chunkCount: 3 },
    },
    { name: "a total of 0 is kept, not recomputed", group: { qa_count: 2, content_count: 0 }, stats: { contentCount: 0 } },
    { name: "adds both kinds without a total", group: { qa_count: 2, chunk_count: 3 }, stats: { contentCount: 5 } },
    { name: "counts absent figures as 0", group: {}, stats: { contentCount: 0, qaCount: 0, chunkCount: 0 } },
  ])("$name", ({ group, stats }) => {
    expect(getKnowledgeGroupStats(group)).toMatchObject(stats);
  });

  it.each([
    [{ last_content_updated_at: 30, updated_at: 20, created_at: 10 }, 30],
    [{ last_content_updated_at: 0, updated_at: 20, created_at: 10 }, 20],
    [{ last_content_updated_at: null, updated_at: 0, created_at: 10 }, 10],
    [{}, 0],
  ])("last activity of %j is %i", (group, expected) => {
    expect(getKnowledgeGroupStats(group).lastActivityAt).toBe(expected);
  });
});

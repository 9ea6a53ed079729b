/** A knowledge-base group as `/knowledge/group/list` lists it, and the figures every screen derives from it. */

export type KnowledgeType = "document" | "qa";

export interface KnowledgeGroup {
  id: number;
  group_name: string;
  knowledge_type?: string | null;
  qa_count?: number | null;
  chunk_count?: number | null;
  content_count?: number | null;
  /** Unix seconds. */
  last_content_updated_at?: number | null;
  updated_at?: number | null;
  created_at?: number | null;
}

/** Only "document" names documents; every other value, or none, is a Q&A group. */
export function normalizeKnowledgeType(value: unknown): KnowledgeType {
  return value === "document" ? "document" : "qa";
}

export interface KnowledgeGroupStats {
  contentCount: number;
  qaCount: number;
  chunkCount: number;
  /** Unix seconds, 0 when the group carries no time at all. */
  lastActivityAt: number;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function getKnowledgeGroupStats(group: Partial<KnowledgeGroup>): KnowledgeGroupStats {
  const qaCount = count(group.qa_count);
  const chunkCount = count(group.chunk_count);
  const contentCount = typeof group.content_count === "number" ? count(group.content_count) : qaCount + chunkCount;
  const lastActivityAt =
    [group.last_content_updated_at, group.updated_at, group.created_at].map(count).find((time) => time !== 0) ?? 0;
  return { contentCount, qaCount, chunkCount, lastActivityAt };
}

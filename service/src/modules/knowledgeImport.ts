import type { ServiceModule } from "../services.js";
import { ApiError, ErrorCode, badRequest, notFound } from "../http/errors.js";
import { readMultipartFile } from "../http/multipart.js";
import { loadGrowthTiers } from "./memberGrowth.js";
import {
  insertKnowledgeChunk,
  insertKnowledgeQa,
  knowledgeItemCount,
  ownKnowledgeGroup,
  touchKnowledgeGroup,
  KNOWLEDGE_TYPES,
} from "../domain/knowledge.js";
import { charCapacityMessage, itemCapacityMessage, itemLength, knowledgeLimitsOf } from "../domain/knowledgeLimits.js";
import { IMPORT_LIMITS } from "../domain/knowledgeImport/limits.js";
import { DOCUMENT_IMPORT_FORMATS, QA_IMPORT_FORMATS, type ImportFormat } from "../domain/knowledgeImport/parseFile.js";
import { parseInWorker } from "../domain/knowledgeImport/runParse.js";
import { ImportTasks, taskReply, type ImportTask } from "../domain/knowledgeImport/tasks.js";
import { buildTemplate, TEMPLATE_FORMATS } from "../domain/knowledgeImport/templates.js";

/** Pause between stored chunks of a background import, so one large import does not hold the database. */
const TASK_STEP_MS = 40;

const text = (value: unknown) => (typeof value === "string" ? value.trim() : "");

/**
 * File import into a knowledge base: templates, a parsed preview, and the confirm that stores the rows
 * (Q&A at once, documents through a task the page follows).
 */
export const knowledgeImportModule: ServiceModule = {
  name: "knowledge-import",
  register({ router, services }) {
    const { db, clock } = services;
    const tiers = loadGrowthTiers();
    const tasks = new ImportTasks();

    router.get("/knowledge/import/template", async (ctx) => {
      const format = ctx.query.enumValue("format", TEMPLATE_FORMATS);
      const { bytes, contentType } = await buildTemplate(format);
      ctx.res.writeHead(200, {
        "Content-Type": contentType,
        "Content-Length": bytes.length,
        "Content-Disposition": `attachment; filename="knowledge_qa_template.${format}"`,
        "Cache-Control": "no-store",
      });
      ctx.res.end(bytes);
    });

    router.post("/knowledge/import/preview", async (ctx) => {
      const upload = await readMultipartFile(ctx.req, "file", IMPORT_LIMITS.uploadBytes);
      const groupId = Number(upload.fields.group_id);
      if (!Number.isInteger(groupId) || groupId <= 0) throw badRequest("group_id must be a positive integer");
      const group = ownKnowledgeGroup(db, ctx.user.id, groupId);
      const format = upload.fileName.includes(".") ? upload.fileName.split(".").pop()!.toLowerCase() : "";
      const allowed: readonly string[] = group.knowledge_type === "qa" ? QA_IMPORT_FORMATS : DOCUMENT_IMPORT_FORMATS;
      if (!allowed.includes(format)) {
        throw new ApiError(415, ErrorCode.InvalidParameter, `This knowledge base imports ${allowed.map((f) => "." + f).join(", ")} files`);
      }
      if (upload.bytes.length === 0) throw badRequest("The file is empty");
      const { maxCharsPerItem } = knowledgeLimitsOf(tiers, ctx.user.cumulative_amount_cents);
      const parsed = await parseInWorker({ format: format as ImportFormat, bytes: upload.bytes, maxChars: maxCharsPerItem });
      return {
        type: group.knowledge_type,
        source_file_name: upload.fileName.slice(0, 255),
        qa_pairs: parsed.qa_pairs,
        chunks: parsed.chunks,
        warnings: parsed.warnings,
      };
    });

    router.post("/knowledge/import/confirm", async (ctx) => {
      const body = await ctx.body();
      const type = body.enumValue("type", KNOWLEDGE_TYPES);
      const groupId = body.id("group_id");
      body.optionalString("source_file_name", { maxLength: 255 });
      const field = type === "qa" ? "qa_pairs" : "chunks";
      const rows = body.optionalObjectList(field);
      if (!rows || rows.length === 0) throw badRequest(`${field} must not be empty`);
      const group = ownKnowledgeGroup(db, ctx.user.id, groupId);
      if (group.knowledge_type !== type) throw badRequest("type does not match the knowledge base");

      const items = rows.map((row) =>
        type === "qa" ? { question: text(row.question), answer: text(row.answer) } : { content: text(row.content) },
      );
      // The dialog checked these against what it was shown; the tier may have changed since, or the
      // request may not come from the dialog at all. Nothing is stored unless all of it fits.
      const limits = knowledgeLimitsOf(tiers, ctx.user.cumulative_amount_cents);
      const remaining = Math.max(0, limits.maxItemsPerGroup - knowledgeItemCount(db, group.id));
      const valid = items.filter((item) => ("content" in item ? item.content !== "" : item.question !== "" && item.answer !== ""));
      if (valid.length > remaining) {
        throw badRequest(`${itemCapacityMessage(limits.maxItemsPerGroup)} ${remaining} more can be added`);
      }
      if (items.some((item) => itemLength(item) > limits.maxCharsPerItem)) throw badRequest(charCapacityMessage(limits.maxCharsPerItem));
      if (items.some((item) => Object.values(item).some((v) => /\p{Surrogate}/u.test(v)))) {
        throw badRequest("An entry holds a broken character");
      }

      if (type === "document") {
        const task = tasks.create(ctx.user.id, group.id, items.length);
        runDocumentTask(task, items as { content: string }[], limits.maxItemsPerGroup);
        return taskReply(task);
      }
      const failed: { index: number; reason: string }[] = [];
      let inserted = 0;
      const now = clock.nowSeconds();
      db.transaction(() => {
        items.forEach((item, index) => {
          if (!("question" in item) || !item.question || !item.answer) {
            failed.push({ index, reason: "question and answer are required" });
            return;
          }
          insertKnowledgeQa(db, group.id, item.question, item.answer, now);
          inserted += 1;
        });
        if (inserted > 0) touchKnowledgeGroup(db, group.id, now);
      })();
      return { inserted_count: inserted, failed_items: failed, total_count: items.length, status: "success" };
    });

    router.get("/knowledge/import/task", (ctx) => {
      const id = ctx.query.string("task_id", { trim: true, nonBlank: true, maxLength: 64 });
      const task = tasks.find(ctx.user.id, id);
      if (!task) throw notFound("Import task not found");
      return taskReply(task);
    });

    /** Stores one chunk per step; each step re-checks the group, which may have been deleted or filled meanwhile. */
    function runDocumentTask(task: ImportTask, chunks: { content: string }[], maxItems: number) {
      let index = 0;
      const step = () => {
        try {
          const exists = db.prepare("SELECT 1 FROM knowledge_groups WHERE id = ?").get(task.groupId);
          if (!exists) return tasks.finish(task, "failed", "The knowledge base was deleted during the import");
          if (index >= chunks.length) return tasks.finish(task, task.inserted > 0 || task.total === 0 ? "success" : "failed", task.inserted > 0 ? "" : "No content could be stored");
          const content = chunks[index]!.content;
          if (content === "") task.failed.push({ index, reason: "content is required" });
          else if (knowledgeItemCount(db, task.groupId) >= maxItems) task.failed.push({ index, reason: itemCapacityMessage(maxItems) });
          else {
            const now = clock.nowSeconds();
            insertKnowledgeChunk(db, task.groupId, content, now);
            touchKnowledgeGroup(db, task.groupId, now);
            task.inserted += 1;
          }
          index += 1;
          task.processed = index;
          setTimeout(step, TASK_STEP_MS).unref();
        } catch (error) {
          tasks.finish(task, "failed", error instanceof Error ? error.message : "The import stopped");
        }
      };
      setTimeout(step, TASK_STEP_MS).unref();
    }
  },
};

import type { ServiceModule } from "../../services.js";
import type { Db } from "../../db/index.js";
import { ApiError, ErrorCode, notFound } from "../../http/errors.js";
import { Fields, readPaging } from "../../http/fields.js";
import { buildReport, interviewerTurn, MOCK_QUESTION_COUNT, welcomeMessage } from "./interviewer.js";

/** 0 waiting for the first answer, 1 in progress, 2 generating the report, 3 finished. */
export const MockStatus = { Waiting: 0, InProgress: 1, Generating: 2, Finished: 3 } as const;
export const MockDetailType = { Interviewer: 1, Candidate: 2, Report: 3 } as const;
/** How long the report takes to "generate", so clients see status 2 before 3. */
export const REPORT_DELAY_SECONDS = 2;
const SESSION_EXISTS = 1213;
/** The text clients match, together with the general code, to know an interview is over. */
export const MOCK_ENDED_MESSAGE = "面试已结束";

interface InterviewRow {
  id: number;
  user_id: number;
  position: string;
  status: number;
  start_time: number;
  end_time: number | null;
  answers: number;
}

interface DetailRow {
  id: number;
  type: number;
  content: string;
  create_time: number;
}

function ownInterview(db: Db, userId: number, id: number): InterviewRow {
  const row = db.prepare("SELECT * FROM mock_interviews WHERE id = ? AND user_id = ?").get(id, userId) as InterviewRow | undefined;
  if (!row) throw notFound("Mock interview not found");
  return row;
}

const isRunning = (status: number) => status === MockStatus.Waiting || status === MockStatus.InProgress;

export const mockInterviewModule: ServiceModule = {
  name: "mockInterview",
  register({ router, services }) {
    const { db, clock } = services;

    const addDetail = (interviewId: number, type: number, content: string) =>
      db
        .prepare("INSERT INTO mock_interview_details (interview_id, type, content, create_time) VALUES (?, ?, ?, ?)")
        .run(interviewId, type, content, clock.nowSeconds());

    const endInterview = (row: InterviewRow) =>
      db
        .prepare("UPDATE mock_interviews SET status = ?, end_time = ? WHERE id = ? AND status IN (0, 1)")
        .run(MockStatus.Generating, clock.nowSeconds(), row.id);

    /** Writes the report of an interview whose generation time has passed; reads call it so no timer is needed. */
    const settle = (row: InterviewRow): InterviewRow => {
      if (row.status !== MockStatus.Generating || row.end_time === null) return row;
      if (clock.nowSeconds() < row.end_time + REPORT_DELAY_SECONDS) return row;
      const answers = (
        db
          .prepare("SELECT content FROM mock_interview_details WHERE interview_id = ? AND type = ? ORDER BY id")
          .all(row.id, MockDetailType.Candidate) as { content: string }[]
      ).map((r) => r.content);
      db.transaction(() => {
        const changed = db
          .prepare("UPDATE mock_interviews SET status = ? WHERE id = ? AND status = ?")
          .run(MockStatus.Finished, row.id, MockStatus.Generating).changes;
        if (changed) {
          addDetail(
            row.id,
            MockDetailType.Report,
            buildReport({ position: row.position, answers, durationSeconds: row.end_time! - row.start_time }),
          );
        }
      })();
      return { ...row, status: MockStatus.Finished };
    };

    const recordEntry = (row: InterviewRow) => ({
      id: row.id,
      position: row.position,
      status: row.status,
      start_time: row.start_time,
      end_time: row.end_time,
    });

    router.post("/realtime_mock/sessions", async (ctx) => {
      const position = (await ctx.body()).string("position", { trim: true, nonBlank: true, maxLength: 200 });
      const running = db
        .prepare("SELECT * FROM mock_interviews WHERE user_id = ? AND status IN (0, 1) ORDER BY id DESC LIMIT 1")
        .get(ctx.user.id) as InterviewRow | undefined;
      if (running) throw new ApiError(409, SESSION_EXISTS, "A mock interview is already in progress");
      const welcome = welcomeMessage(position);
      const id = db.transaction(() => {
        const info = db
          .prepare("INSERT INTO mock_interviews (user_id, position, status, start_time) VALUES (?, ?, ?, ?)")
          .run(ctx.user.id, position, MockStatus.Waiting, clock.nowSeconds());
        const newId = Number(info.lastInsertRowid);
        addDetail(newId, MockDetailType.Interviewer, welcome);
        return newId;
      })();
      return { session_id: id, welcome_message: welcome };
    });

    router.post("/realtime_mock/:id/chat", async (ctx) => {
      const id = new Fields({ id: ctx.params.id }).id("id");
      const body = await ctx.body();
      const message = body.string("message", { trim: true, nonBlank: true, maxLength: 8000 });
      body.optionalInt("duration", { min: 0 });
      const row = ownInterview(db, ctx.user.id, id);
      if (!isRunning(row.status)) throw new ApiError(400, ErrorCode.InvalidParameter, MOCK_ENDED_MESSAGE);
      const answered = row.answers + 1;
      const reply = interviewerTurn(row.position, message, answered);
      db.transaction(() => {
        addDetail(row.id, MockDetailType.Candidate, message);
        addDetail(row.id, MockDetailType.Interviewer, reply);
        db.prepare("UPDATE mock_interviews SET answers = ?, status = ? WHERE id = ?").run(answered, MockStatus.InProgress, row.id);
        if (answered >= MOCK_QUESTION_COUNT) endInterview(row);
      })();
      ctx.res.writeHead(200, {
        "Content-Type": "text/event-stream; charset=utf-8",
        "Cache-Control": "no-cache, no-transform",
        "X-Accel-Buffering": "no",
      });
      // Sentence-sized pieces, so clients exercise their incremental parsing.
      for (const piece of reply.match(/[^.?!]+[.?!]*\s*/g) ?? [reply]) {
        ctx.res.write(`data: ${JSON.stringify({ content: piece, done: false })}\n\n`);
      }
      ctx.res.write(`data: ${JSON.stringify({ content: "", done: true })}\n\n`);
      ctx.res.end("data: [DONE]\n\n");
    });

    router.get("/realtime_mock/record", (ctx) => {
      const { size, offset } = readPaging(ctx.query);
      const { n } = db.prepare("SELECT COUNT(*) AS n FROM mock_interviews WHERE user_id = ?").get(ctx.user.id) as { n: number };
      const rows = db
        .prepare("SELECT * FROM mock_interviews WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?")
        .all(ctx.user.id, size, offset) as InterviewRow[];
      return { count: n, records: rows.map(settle).map(recordEntry) };
    });

    router.get("/realtime_mock/detail", (ctx) => {
      const row = settle(ownInterview(db, ctx.user.id, ctx.query.id("record_id")));
      const details = db
        .prepare("SELECT id, type, content, create_time FROM mock_interview_details WHERE interview_id = ? ORDER BY id")
        .all(row.id) as DetailRow[];
      return { info: recordEntry(row), details };
    });

    router.post("/realtime_mock/finish", async (ctx) => {
      const row = ownInterview(db, ctx.user.id, (await ctx.body()).id("record_id"));
      // Finishing twice is harmless: the second call finds the interview already ended.
      endInterview(row);
      const after = ownInterview(db, ctx.user.id, row.id);
      return { record_id: row.id, status: after.status };
    });
  },
};

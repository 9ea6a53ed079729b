import type { Database } from "better-sqlite3";

export interface Migration {
  version: number;
  name: string;
  up(db: Database): void;
}

/**
 * Append-only: a released step is never edited, later changes get a new version.
 * Each step runs inside its own transaction together with its bookkeeping row.
 */
export const migrations: Migration[] = [
  {
    version: 1,
    name: "accounts",
    up(db) {
      db.exec(`
        CREATE TABLE users (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          email TEXT UNIQUE,
          user_name TEXT NOT NULL DEFAULT '',
          full_name TEXT NOT NULL DEFAULT '',
          remain_points INTEGER NOT NULL DEFAULT 0,
          membership_expires_at INTEGER,
          invite_count INTEGER NOT NULL DEFAULT 0,
          total_reward_time INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL
        );
        CREATE TABLE auth_tokens (
          token_hash TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          created_at INTEGER NOT NULL,
          expires_at INTEGER NOT NULL,
          revoked_at INTEGER
        );
        CREATE INDEX auth_tokens_user ON auth_tokens(user_id);
        CREATE TABLE short_tokens (
          token_hash TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          created_at INTEGER NOT NULL,
          expires_at INTEGER NOT NULL
        );
        CREATE TABLE recharge_codes (
          code TEXT PRIMARY KEY,
          points INTEGER NOT NULL DEFAULT 0,
          member_days INTEGER NOT NULL DEFAULT 0,
          max_uses INTEGER NOT NULL DEFAULT 1,
          used_count INTEGER NOT NULL DEFAULT 0,
          expires_at INTEGER,
          created_at INTEGER NOT NULL
        );
        CREATE TABLE recharge_redemptions (
          code TEXT NOT NULL REFERENCES recharge_codes(code) ON DELETE CASCADE,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          redeemed_at INTEGER NOT NULL,
          PRIMARY KEY (code, user_id)
        );
      `);
    },
  },
  {
    version: 2,
    name: "copilot records",
    up(db) {
      db.exec(`
        CREATE TABLE records (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          interview_type INTEGER NOT NULL,
          status INTEGER NOT NULL,
          company TEXT NOT NULL,
          position TEXT NOT NULL,
          language_name TEXT NOT NULL,
          language_code TEXT NOT NULL,
          resume_id INTEGER,
          knowledge_group_id INTEGER,
          hotword_group_id INTEGER,
          job_desc TEXT NOT NULL DEFAULT '',
          style_prompt TEXT NOT NULL DEFAULT '',
          question_translation_language TEXT NOT NULL DEFAULT '',
          answer_translation_language TEXT NOT NULL DEFAULT '',
          fast_response INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL,
          start_time INTEGER NOT NULL,
          end_time INTEGER,
          last_active_at INTEGER,
          duration INTEGER NOT NULL DEFAULT 0,
          consume_time INTEGER NOT NULL DEFAULT 0
        );
        CREATE INDEX records_user ON records(user_id, status, start_time);
        CREATE TABLE record_items (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
          question TEXT NOT NULL DEFAULT '',
          answer TEXT NOT NULL DEFAULT '',
          role TEXT NOT NULL DEFAULT 'interviewer',
          type INTEGER NOT NULL DEFAULT 1,
          think TEXT NOT NULL DEFAULT '',
          images TEXT NOT NULL DEFAULT '[]',
          tool_trace TEXT,
          create_time INTEGER NOT NULL
        );
        CREATE INDEX record_items_record ON record_items(record_id, create_time);
        CREATE TABLE record_candidates (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
          result TEXT NOT NULL,
          create_time INTEGER NOT NULL
        );
        CREATE TABLE record_images (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
          image_url TEXT NOT NULL,
          create_time INTEGER NOT NULL
        );
      `);
    },
  },
  {
    version: 3,
    name: "knowledge and resumes",
    up(db) {
      db.exec(`
        CREATE TABLE knowledge_groups (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          group_name TEXT NOT NULL,
          knowledge_type TEXT NOT NULL CHECK (knowledge_type IN ('qa', 'document')),
          created_at INTEGER NOT NULL,
          updated_at INTEGER NOT NULL
        );
        CREATE INDEX knowledge_groups_user ON knowledge_groups(user_id);
        CREATE TABLE knowledge_items (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          group_id INTEGER NOT NULL REFERENCES knowledge_groups(id) ON DELETE CASCADE,
          kind TEXT NOT NULL CHECK (kind IN ('qa', 'chunk')),
          question TEXT NOT NULL DEFAULT '',
          answer TEXT NOT NULL DEFAULT '',
          content TEXT NOT NULL DEFAULT '',
          created_at INTEGER NOT NULL,
          updated_at INTEGER NOT NULL
        );
        CREATE INDEX knowledge_items_group ON knowledge_items(group_id, kind);
        CREATE TABLE resumes (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          resume_type INTEGER NOT NULL DEFAULT 1,
          name TEXT NOT NULL,
          education TEXT NOT NULL DEFAULT '[]',
          work_experience TEXT NOT NULL DEFAULT '[]',
          project_experience TEXT NOT NULL DEFAULT '[]',
          project TEXT NOT NULL DEFAULT '[]',
          draft_id TEXT,
          created_at INTEGER NOT NULL,
          updated_at INTEGER NOT NULL
        );
        CREATE INDEX resumes_user ON resumes(user_id);
        CREATE TABLE resume_diagnoses (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          resume_id INTEGER,
          job_desc TEXT NOT NULL DEFAULT '',
          result TEXT NOT NULL DEFAULT '',
          created_at INTEGER NOT NULL
        );
        CREATE INDEX resume_diagnoses_user ON resume_diagnoses(user_id, resume_id);
      `);
    },
  },
  {
    version: 4,
    name: "member standing",
    up(db) {
      db.exec(`
        ALTER TABLE users ADD COLUMN cumulative_amount_cents INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE users ADD COLUMN coupon_available_count INTEGER NOT NULL DEFAULT 0;
      `);
    },
  },
  {
    version: 5,
    name: "hot-word libraries",
    up(db) {
      db.exec(`
        CREATE TABLE hotword_groups (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          group_name TEXT NOT NULL,
          enabled INTEGER NOT NULL DEFAULT 1,
          last_used_at INTEGER,
          created_at INTEGER NOT NULL,
          updated_at INTEGER NOT NULL
        );
        CREATE INDEX hotword_groups_user ON hotword_groups(user_id);
        CREATE TABLE hotwords (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          group_id INTEGER NOT NULL REFERENCES hotword_groups(id) ON DELETE CASCADE,
          word TEXT NOT NULL,
          pinned INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL
        );
        CREATE INDEX hotwords_group ON hotwords(group_id);
      `);
    },
  },
  {
    version: 6,
    name: "record item exchanges",
    up(db) {
      db.exec("ALTER TABLE record_items ADD COLUMN session_id TEXT NOT NULL DEFAULT ''");
    },
  },
  {
    version: 7,
    name: "uploaded images",
    up(db) {
      db.exec(`
        CREATE TABLE uploads (
          id TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          content_type TEXT NOT NULL,
          bytes BLOB NOT NULL,
          size INTEGER NOT NULL,
          width INTEGER NOT NULL DEFAULT 0,
          height INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL
        );
        CREATE INDEX uploads_user ON uploads(user_id);
      `);
    },
  },
  {
    version: 8,
    name: "live translation",
    up(db) {
      db.exec(`
        ALTER TABLE records ADD COLUMN translation_revision INTEGER NOT NULL DEFAULT 0;
        CREATE TABLE record_translations (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          record_id INTEGER NOT NULL REFERENCES records(id) ON DELETE CASCADE,
          kind TEXT NOT NULL,
          language TEXT NOT NULL,
          source TEXT NOT NULL,
          text TEXT NOT NULL,
          revision INTEGER NOT NULL,
          created_at INTEGER NOT NULL,
          UNIQUE (record_id, kind, language, source)
        );
      `);
    },
  },
  {
    version: 9,
    name: "interview-question predictions",
    up(db) {
      db.exec(`
        CREATE TABLE predictions (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          resume_id INTEGER,
          resume_name TEXT NOT NULL,
          job_desc TEXT NOT NULL DEFAULT '',
          questions TEXT NOT NULL DEFAULT '[]',
          failed_message TEXT,
          created_at INTEGER NOT NULL
        );
        CREATE INDEX predictions_user ON predictions(user_id, created_at);
      `);
    },
  },
  {
    version: 10,
    name: "mock interviews",
    up(db) {
      db.exec(`
        CREATE TABLE mock_interviews (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          position TEXT NOT NULL,
          status INTEGER NOT NULL DEFAULT 0,
          start_time INTEGER NOT NULL,
          end_time INTEGER,
          answers INTEGER NOT NULL DEFAULT 0
        );
        CREATE INDEX mock_interviews_user ON mock_interviews(user_id, id);
        CREATE TABLE mock_interview_details (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          interview_id INTEGER NOT NULL REFERENCES mock_interviews(id) ON DELETE CASCADE,
          type INTEGER NOT NULL,
          content TEXT NOT NULL,
          create_time INTEGER NOT NULL
        );
        CREATE INDEX mock_interview_details_interview ON mock_interview_details(interview_id, id);
      `);
    },
  },
  {
    version: 11,
    name: "short tokens bound to a record and a role",
    up(db) {
      db.exec(`
        ALTER TABLE short_tokens ADD COLUMN record_id INTEGER REFERENCES records(id) ON DELETE CASCADE;
        ALTER TABLE short_tokens ADD COLUMN role TEXT NOT NULL DEFAULT 'viewer';
      `);
    },
  },
  {
    version: 12,
    name: "referral codes, inviters and commissions",
    up(db) {
      db.exec(`
        ALTER TABLE users ADD COLUMN referral_code TEXT;
        CREATE UNIQUE INDEX users_referral_code ON users(referral_code);
        ALTER TABLE users ADD COLUMN invited_by INTEGER REFERENCES users(id) ON DELETE SET NULL;
        CREATE TABLE referral_commissions (
          id INTEGER PRIMARY KEY AUTOINCREMENT,
          inviter_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          invitee_id INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
          purchase_cents INTEGER NOT NULL,
          rate_percent INTEGER NOT NULL,
          amount_cents INTEGER NOT NULL,
          status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'paid')),
          source TEXT NOT NULL DEFAULT '',
          created_at INTEGER NOT NULL
        );
        CREATE INDEX referral_commissions_inviter ON referral_commissions(inviter_id, created_at);
      `);
    },
  },
  {
    version: 13,
    name: "checkouts",
    up(db) {
      db.exec(`
        CREATE TABLE checkouts (
          id TEXT PRIMARY KEY,
          user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
          product TEXT NOT NULL,
          amount_cents INTEGER NOT NULL,
          status TEXT NOT NULL,
          return_origin TEXT,
          created_at INTEGER NOT NULL,
          completed_at INTEGER
        );
        CREATE INDEX checkouts_user ON checkouts(user_id, status);
      `);
    },
  },
];

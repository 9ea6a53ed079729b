import Database from "better-sqlite3";
import { chmodSync, existsSync, mkdirSync, statSync } from "node:fs";
import { dirname } from "node:path";
import { migrations as defaultMigrations, type Migration } from "./migrations.js";

export type Db = Database.Database;

/** The database and its side files: SQLite gives the side files the database's own mode when it makes them. */
const SIDE_FILES = ["", "-wal", "-shm", "-journal"];

/**
 * The store holds accounts and interview transcripts: it and its folder are for the service's own
 * user only. A folder this call makes is private; an existing one is tightened when it is ours and
 * not a shared sticky folder such as /tmp.
 */
function prepareFolder(folder: string): void {
  if (!existsSync(folder)) {
    mkdirSync(folder, { recursive: true, mode: 0o700 });
    chmodSync(folder, 0o700);
    return;
  }
  const info = statSync(folder);
  const ours = typeof process.getuid !== "function" || info.uid === process.getuid();
  if (ours && (info.mode & 0o1000) === 0 && (info.mode & 0o077) !== 0) chmodSync(folder, info.mode & 0o700);
}

function openPrivately(path: string): Db {
  prepareFolder(dirname(path));
  for (const suffix of SIDE_FILES) {
    if (existsSync(path + suffix)) chmodSync(path + suffix, 0o600);
  }
  // The mask covers the files SQLite creates while opening and switching to write-ahead logging.
  const previous = process.umask(0o077);
  try {
    const db = new Database(path);
    db.pragma("journal_mode = WAL");
    return db;
  } finally {
    process.umask(previous);
  }
}

export function openDatabase(path: string, migrations: Migration[] = defaultMigrations): Db {
  const db = path === ":memory:" ? new Database(path) : openPrivately(path);
  db.pragma("foreign_keys = ON");
  migrate(db, migrations);
  return db;
}

export function migrate(db: Db, migrations: Migration[]): void {
  db.exec(`CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    applied_at INTEGER NOT NULL
  )`);
  const applied = new Set(
    (db.prepare("SELECT version FROM schema_migrations").all() as { version: number }[]).map((r) => r.version),
  );
  const ordered = [...migrations].sort((a, b) => a.version - b.version);
  for (const step of ordered) {
    if (applied.has(step.version)) continue;
    db.transaction(() => {
      step.up(db);
      db.prepare("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)").run(
        step.version,
        step.name,
        Math.floor(Date.now() / 1000),
      );
    })();
  }
}

/** Parses a JSON column, falling back when a row holds something unreadable. */
export function parseJsonColumn<T>(text: string | null | undefined, fallback: T): T {
  if (text === null || text === undefined || text === "") return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

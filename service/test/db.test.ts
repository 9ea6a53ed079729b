import { test } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { migrate, openDatabase } from "../src/db/index.js";
import { migrations, type Migration } from "../src/db/migrations.js";

test("a database file keeps its data and applies each migration once across restarts", () => {
  const dir = mkdtempSync(join(tmpdir(), "brevanto-db-"));
  const path = join(dir, "nested", "service.sqlite3");
  try {
    const first = openDatabase(path);
    first.prepare("INSERT INTO users (email, created_at) VALUES (?, ?)").run("keep@example.com", 1);
    first.close();

    let runs = 0;
    const later: Migration = {
      version: 1000,
      name: "later column",
      up(db) {
        runs += 1;
        db.exec("ALTER TABLE users ADD COLUMN nickname TEXT NOT NULL DEFAULT ''");
      },
    };
    for (let i = 0; i < 2; i++) {
      const db = openDatabase(path, [...migrations, later]);
      const user = db.prepare("SELECT email, nickname FROM users").get() as { email: string; nickname: string };
      assert.deepEqual(user, { email: "keep@example.com", nickname: "" });
      db.close();
    }
    assert.equal(runs, 1);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("a failing migration leaves no half-applied step behind", () => {
  const broken: Migration = {
    version: 2000,
    name: "broken",
    up(db) {
      db.exec("CREATE TABLE half_done (id INTEGER)");
      db.exec("THIS IS NOT SQL");
    },
  };
  const db = openDatabase(":memory:");
  assert.throws(() => migrate(db, [...migrations, broken]));
  const versions = (db.prepare("SELECT version FROM schema_migrations ORDER BY version").all() as { version: number }[]).map((r) => r.version);
  assert.deepEqual(versions, migrations.map((m) => m.version));
  assert.equal(db.prepare("SELECT name FROM sqlite_master WHERE name = 'half_done'").get(), undefined);
  db.close();
});

test("the database, its side files and a folder made for it are private to the service's user", () => {
  const dir = mkdtempSync(join(tmpdir(), "brevanto-db-"));
  const modeOf = (path: string) => statSync(path).mode & 0o777;
  try {
    const fresh = join(dir, "fresh", "service.sqlite3");
    // A world-readable database and folder left by an earlier version are tightened when opened.
    const old = join(dir, "old", "service.sqlite3");
    mkdirSync(dirname(old), { mode: 0o755 });
    chmodSync(dirname(old), 0o755);
    writeFileSync(old, "");
    chmodSync(old, 0o644);
    for (const path of [fresh, old]) {
      const db = openDatabase(path);
      db.prepare("INSERT INTO users (email, created_at) VALUES (?, ?)").run(`${modeOf(dirname(path))}@example.com`, 1);
      const files = [path, `${path}-wal`, `${path}-shm`].map((file) => [file.slice(dir.length), modeOf(file).toString(8)]);
      assert.deepEqual(files, files.map(([file]) => [file, "600"]));
      assert.equal(modeOf(dirname(path)).toString(8), "700", path);
      db.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

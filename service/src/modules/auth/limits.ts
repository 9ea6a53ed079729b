import type { RateLimit } from "./settings.js";

/**
 * Bounded in-memory state of the sign-in routes. Anyone can call those routes without signing in,
 * so nothing they leave behind may outlive its use or grow past a fixed number of entries.
 */

interface Stored<V> {
  value: V;
  expiresAt: number;
}

/**
 * Entries that lapse at a given time, at most `capacity` of them. Entries are kept in the order they
 * were written; when every entry lives equally long that is also the order they lapse in, so lapsed
 * entries are found at the front and dropped as new ones arrive. Past the capacity the oldest goes.
 */
export class ExpiringStore<V> {
  private readonly entries = new Map<string, Stored<V>>();

  constructor(readonly capacity: number) {
    if (!(capacity > 0)) throw new Error("capacity must be positive");
  }

  get size(): number {
    return this.entries.size;
  }

  get(key: string, now: number): V | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    if (entry.expiresAt <= now) {
      this.entries.delete(key);
      return undefined;
    }
    return entry.value;
  }

  set(key: string, value: V, expiresAt: number, now: number): void {
    // Re-inserted at the end so the front stays the oldest write.
    this.entries.delete(key);
    this.entries.set(key, { value, expiresAt });
    this.sweep(now);
    while (this.entries.size > this.capacity) this.entries.delete(this.entries.keys().next().value!);
  }

  delete(key: string): void {
    this.entries.delete(key);
  }

  clear(): void {
    this.entries.clear();
  }

  /** Drops lapsed entries from the front; stops at the first live one. */
  sweep(now: number): void {
    for (const [key, entry] of this.entries) {
      if (entry.expiresAt > now) break;
      this.entries.delete(key);
    }
  }
}

/**
 * Counts calls per key in fixed windows. A refused key is free again when its window ends, so a
 * limit can slow a flood but never shuts anyone out for longer than one window.
 */
export class RateLimiter {
  private readonly windows: ExpiringStore<{ count: number }>;

  constructor(
    private readonly limit: RateLimit,
    capacity = 50_000,
  ) {
    this.windows = new ExpiringStore(capacity);
  }

  get size(): number {
    return this.windows.size;
  }

  /** Counts a call; false when the key already used up its window. */
  take(key: string, now: number): boolean {
    const window = this.windows.get(key, now);
    if (window) {
      if (window.count >= this.limit.max) return false;
      window.count += 1;
      return true;
    }
    this.windows.set(key, { count: 1 }, now + this.limit.windowSeconds, now);
    return true;
  }

  clear(): void {
    this.windows.clear();
  }
}

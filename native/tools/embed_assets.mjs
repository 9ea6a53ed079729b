#!/usr/bin/env node
// Turns the web build into the host's embedded asset table: every file Brotli-compressed into a
// blob the compiler pulls in with .incbin, a perfect-hash index computed here so that a lookup at
// run time is one hash and one comparison, and the SHA-256 hashes of index.html's script bodies
// for the content security policy.
import { createHash } from "node:crypto";
import { brotliCompressSync, constants as zc } from "node:zlib";
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync, existsSync } from "node:fs";
import { join, relative, sep, resolve } from "node:path";

const [distArg, outArg, fnName = "embedded_assets"] = process.argv.slice(2);
if (!distArg || !outArg) {
  console.error("usage: embed_assets.mjs <web dist dir> <output dir> [function name]");
  process.exit(2);
}
const dist = resolve(distArg);
const out = resolve(outArg);
if (!existsSync(join(dist, "index.html"))) {
  console.error(`embed_assets: ${dist}/index.html not found; build the web front end first`);
  process.exit(1);
}

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? walk(full) : [full];
  });
}

const files = walk(dist)
  .map((full) => ({ full, key: "/" + relative(dist, full).split(sep).join("/") }))
  .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));

// --- perfect hash (hash and displace) -------------------------------------------------------
const M64 = (1n << 64n) - 1n;
const M32 = (1n << 32n) - 1n;
const FNV_PRIME = 0x100000001b3n;
function fnv1a64(bytes, basis) {
  let h = basis;
  for (const b of bytes) {
    h ^= BigInt(b);
    h = (h * FNV_PRIME) & M64;
  }
  return h;
}
// Must match asset_index.cpp.
function split(h) {
  const g = h >> 32n;
  const f1 = h & M32;
  const f2 = ((h * 0x9e3779b97f4a7c15n) & M64) >> 32n;
  return { g, f1, f2 };
}
function displace(f1, f2, d1, d2, n) {
  return Number(((d2 + f1 * d1 + f2) & M32) % BigInt(n));
}

function buildIndex(keys) {
  const n = keys.length;
  const bucketCount = Math.max(1, Math.ceil(n / 5));
  const encoded = keys.map((k) => Buffer.from(k, "utf8"));
  for (let attempt = 0; attempt < 1000; attempt++) {
    const hashKey = (0xcbf29ce484222325n + BigInt(attempt) * 0x9e3779b97f4a7c15n) & M64;
    const hashes = encoded.map((b) => split(fnv1a64(b, hashKey)));
    const buckets = Array.from({ length: bucketCount }, (_, i) => ({ i, keys: [] }));
    hashes.forEach((h, k) => buckets[Number(h.g % BigInt(bucketCount))].keys.push(k));
    buckets.sort((a, b) => b.keys.length - a.keys.length);
    const slots = new Array(n).fill(-1);
    const disps = new Array(bucketCount).fill(null).map(() => [0, 0]);
    let ok = true;
    const fits = (bucket, d1, d2) => {
      const taken = new Set();
      for (const k of bucket.keys) {
        const s = displace(hashes[k].f1, hashes[k].f2, BigInt(d1), BigInt(d2), n);
        if (slots[s] !== -1 || taken.has(s)) return null;
        taken.add(s);
      }
      return taken;
    };
    for (const bucket of buckets) {
      let placed = false;
      for (let d1 = 0; d1 < n && !placed; d1++) {
        for (let d2 = 0; d2 < n && !placed; d2++) {
          if (!fits(bucket, d1, d2)) continue;
          for (const k of bucket.keys) slots[displace(hashes[k].f1, hashes[k].f2, BigInt(d1), BigInt(d2), n)] = k;
          disps[bucket.i] = [d1, d2];
          placed = true;
        }
      }
      if (!placed) {
        ok = false;
        break;
      }
    }
    if (ok) return { hashKey, disps, slots };
  }
  throw new Error("could not build a perfect hash for the asset keys");
}

// --- script hashes of index.html ---------------------------------------------------------------
// Every <script> element's body (the empty body of a module script with src included) gets a
// hash, so the page runs under a policy without 'unsafe-inline'.
function scriptHashes(html) {
  const hashes = [];
  const re = /<script\b[^>]*>([\s\S]*?)<\/script>/gi;
  for (let m; (m = re.exec(html)); ) {
    hashes.push(`'sha256-${createHash("sha256").update(m[1], "utf8").digest("base64")}'`);
  }
  return hashes;
}

// --- output -----------------------------------------------------------------------------------
mkdirSync(join(out, "blobs"), { recursive: true });
const cString = (s) =>
  '"' +
  Array.from(Buffer.from(s, "utf8"))
    .map((b) => (b >= 0x20 && b < 0x7f && b !== 0x22 && b !== 0x5c && b !== 0x3f ? String.fromCharCode(b) : `\\${b.toString(8).padStart(3, "0")}`))
    .join("") +
  '"';

const entries = files.map((f, i) => {
  const raw = readFileSync(f.full);
  const packed = brotliCompressSync(raw, {
    params: {
      [zc.BROTLI_PARAM_QUALITY]: 11,
      [zc.BROTLI_PARAM_LGWIN]: 24,
      [zc.BROTLI_PARAM_SIZE_HINT]: raw.length,
    },
  });
  const blob = join(out, "blobs", `${i}.br`);
  if (!existsSync(blob) || !readFileSync(blob).equals(packed)) writeFileSync(blob, packed);
  return { ...f, i, rawSize: raw.length, packedSize: packed.length, blob };
});

const { hashKey, disps, slots } = buildIndex(entries.map((e) => e.key));
const pageHashes = scriptHashes(readFileSync(join(dist, "index.html"), "utf8"));

const asm = entries
  .map((e) => `  .globl brevanto_${fnName}_${e.i}\n  .hidden brevanto_${fnName}_${e.i}\nbrevanto_${fnName}_${e.i}:\n  .incbin ${JSON.stringify(e.blob)}\n`)
  .join("");

const cpp = `// Generated by native/tools/embed_assets.mjs from the web build. Do not edit.
#include "core/asset_table.hpp"

__asm__(R"ASM(
  .section .rodata.brevanto_assets,"a",@progbits
  .balign 16
${asm}  .previous
)ASM");

extern "C" {
${entries.map((e) => `extern const unsigned char brevanto_${fnName}_${e.i}[];`).join("\n")}
}

namespace brevanto::core {
namespace {
const EmbeddedAsset kFiles[] = {
${entries.map((e) => `    {${cString(e.key)}, ${Buffer.byteLength(e.key)}, brevanto_${fnName}_${e.i}, ${e.packedSize}, ${e.rawSize}},`).join("\n")}
};
const AssetDisplacement kDisplacements[] = {
${disps.map(([a, b]) => `    {${a}u, ${b}u},`).join("\n")}
};
const std::uint32_t kSlots[] = {${slots.join(", ")}};
const std::string_view kIndexPageHashes[] = {
${pageHashes.map((h) => `    ${JSON.stringify(h)},`).join("\n")}
};
}  // namespace

const EmbeddedAssetTable& ${fnName}() {
  static const EmbeddedAssetTable table{
      .files = kFiles,
      .index = {.hash_key = 0x${hashKey.toString(16)}ull, .displacements = kDisplacements, .slots = kSlots},
      .global_script_hashes = {},
      .page_script_hashes = {{"/index.html", kIndexPageHashes}},
  };
  return table;
}
}  // namespace brevanto::core
`;
const target = join(out, "embedded_assets.cpp");
if (!existsSync(target) || readFileSync(target, "utf8") !== cpp) writeFileSync(target, cpp);
const packed = entries.reduce((a, e) => a + e.packedSize, 0);
const raw = entries.reduce((a, e) => a + e.rawSize, 0);
console.log(`embed_assets: ${entries.length} files, ${raw} bytes -> ${packed} bytes compressed, ${pageHashes.length} script hashes`);

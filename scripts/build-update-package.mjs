#!/usr/bin/env node
// Builds, signs and publishes a desktop update, the way a release does, with a key made for the
// occasion (the update tests use it; a release passes its own key).
//
// The package format is the Linux executable itself, signed as it is with minisign (Ed25519 over
// the BLAKE2b-512 digest, the "ED" form), its trusted comment naming the version
// ("timestamp:…\tfile:…\tversion:1.3.0"). The updater checks the signature against the key built
// into the running program, the version against the manifest's, then the ELF header, and only then
// puts the file in place.
//
// Another version of the program is not compiled again: the version and the update key live in one
// small object file (native/src/core/release_identity.cpp), so this compiles that file with other
// values and repeats the program's link step with it in front of the libraries.
//
//   node scripts/build-update-package.mjs keygen --out DIR
//   node scripts/build-update-package.mjs link --version 1.3.0 --pubkey-file DIR/update.pub.b64 --out FILE
//   node scripts/build-update-package.mjs sign --key DIR --file FILE --version 1.3.0 > FILE.minisig
//   node scripts/build-update-package.mjs publish --releases DIR --base URL --version 1.3.0 --file FILE
//        --signature FILE.minisig [--notes TEXT]
import { execFileSync } from "node:child_process";
import { createHash, createPrivateKey, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..");
export const NATIVE_BUILD = process.env.BREVANTO_NATIVE_BUILD ?? join(ROOT, "native/build");
const VERSION = /^\d+\.\d+\.\d+$/;

/** A minisign key pair: the secret as PKCS#8 PEM, the public key in the build setting's form. */
export function makeKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const keyId = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const idHex = Buffer.from(keyId).reverse().toString("hex").toUpperCase();
  const publicFile = `untrusted comment: minisign public key ${idHex}\n${Buffer.concat([Buffer.from("Ed"), keyId, raw]).toString("base64")}\n`;
  return {
    keyId,
    secretPem: privateKey.export({ format: "pem", type: "pkcs8" }),
    publicFile,
    publicSetting: Buffer.from(publicFile).toString("base64"),
  };
}

/** The minisign signature file of `data`, prehashed, with the given trusted comment. */
export function signMinisign(key, data, trustedComment) {
  const secret = typeof key.secretPem === "string" ? createPrivateKey(key.secretPem) : key.secretPem;
  const digest = createHash("blake2b512").update(data).digest();
  const signature = sign(null, digest, secret);
  const record = Buffer.concat([Buffer.from("ED"), key.keyId, signature]);
  const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), secret);
  return (
    `untrusted comment: signature from brevanto release key\n${record.toString("base64")}\n` +
    `trusted comment: ${trustedComment}\n${global.toString("base64")}\n`
  );
}

export function trustedComment(file, version) {
  return `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${basename(file)}\tversion:${version}`;
}

/** The program linked again with another version and update key; the build's own output is untouched. */
export function linkVariant({ version, publicSetting, out, build = NATIVE_BUILD }) {
  if (!VERSION.test(version)) throw new Error(`version must be three numbers, like 1.3.0: ${version}`);
  if (!/^[A-Za-z0-9+/=]+$/.test(publicSetting)) throw new Error("the public key must be base64");
  const linkFile = join(build, "CMakeFiles/brevanto.dir/link.txt");
  if (!existsSync(linkFile)) throw new Error(`no link step at ${linkFile}: build native first`);
  const link = readFileSync(linkFile, "utf8").trim().split(/\s+/);
  const mainObject = link.findIndex((arg) => arg.endsWith("/main.cpp.o"));
  const output = link.indexOf("-o");
  if (mainObject < 0 || output < 0) throw new Error(`unexpected link step in ${linkFile}`);
  const work = mkdtempSync(join(tmpdir(), "brevanto-variant-"));
  try {
    const object = join(work, "release_identity.o");
    execFileSync(link[0], [
      "-std=c++20", "-O2", "-c", `-I${join(ROOT, "native/src")}`,
      `-DBREVANTO_VERSION="${version}"`, `-DBREVANTO_UPDATE_PUBKEY="${publicSetting}"`,
      join(ROOT, "native/src/core/release_identity.cpp"), "-o", object,
    ]);
    const args = [...link];
    args[output + 1] = resolve(out);
    args.splice(mainObject + 1, 0, object);
    execFileSync(args[0], args.slice(1), { cwd: build, stdio: ["ignore", "inherit", "inherit"] });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  return resolve(out);
}

/**
 * Copies the package into the release folder and writes `update.json` (written beside and renamed,
 * so the service never serves half a manifest). `url` overrides the package address in the manifest.
 */
export function publishUpdate({ releasesDir, baseUrl, version, file, signature, notes = "", url, pubDate = new Date() }) {
  if (!VERSION.test(version)) throw new Error(`version must be three numbers, like 1.3.0: ${version}`);
  const name = basename(file);
  mkdirSync(join(releasesDir, version), { recursive: true });
  copyFileSync(file, join(releasesDir, version, name));
  const manifest = {
    version,
    notes,
    pub_date: pubDate.toISOString(),
    platforms: {
      "linux-x86_64": {
        url: url ?? `${baseUrl.replace(/\/+$/, "")}/releases/${version}/${name}`,
        signature: Buffer.from(signature).toString("base64"),
      },
    },
  };
  const path = join(releasesDir, "update.json");
  writeFileSync(`${path}.partial`, `${JSON.stringify(manifest, null, 2)}\n`);
  renameSync(`${path}.partial`, path);
  return manifest;
}

function main() {
  const [command, ...rest] = process.argv.slice(2);
  const { values: v } = parseArgs({
    args: rest,
    options: {
      out: { type: "string" }, version: { type: "string" }, "pubkey-file": { type: "string" }, key: { type: "string" },
      file: { type: "string" }, releases: { type: "string" }, base: { type: "string" }, signature: { type: "string" },
      notes: { type: "string", default: "" },
    },
  });
  if (command === "keygen" && v.out) {
    const key = makeKey();
    mkdirSync(v.out, { recursive: true, mode: 0o700 });
    writeFileSync(join(v.out, "update.key.pem"), key.secretPem, { mode: 0o600 });
    writeFileSync(join(v.out, "update.key.id"), key.keyId.toString("hex"));
    writeFileSync(join(v.out, "update.pub"), key.publicFile);
    writeFileSync(join(v.out, "update.pub.b64"), key.publicSetting);
    console.log(`key ${key.keyId.toString("hex")} in ${v.out}`);
  } else if (command === "link" && v.version && v["pubkey-file"] && v.out) {
    console.log(linkVariant({ version: v.version, publicSetting: readFileSync(v["pubkey-file"], "utf8").trim(), out: v.out }));
  } else if (command === "sign" && v.key && v.file && v.version) {
    const key = { secretPem: readFileSync(join(v.key, "update.key.pem"), "utf8"), keyId: Buffer.from(readFileSync(join(v.key, "update.key.id"), "utf8").trim(), "hex") };
    process.stdout.write(signMinisign(key, readFileSync(v.file), trustedComment(v.file, v.version)));
  } else if (command === "publish" && v.releases && v.base && v.version && v.file && v.signature) {
    const manifest = publishUpdate({ releasesDir: v.releases, baseUrl: v.base, version: v.version, file: v.file, signature: readFileSync(v.signature, "utf8"), notes: v.notes });
    console.log(JSON.stringify(manifest, null, 2));
  } else {
    console.error(readFileSync(fileURLToPath(import.meta.url), "utf8").split("\n").filter((l) => l.startsWith("//   ")).join("\n"));
    process.exit(2);
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();

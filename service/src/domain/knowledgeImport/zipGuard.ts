import { inflateRawSync } from "node:zlib";
import { ImportRefusal } from "./limits.js";

/**
 * Checks an Office file's zip container before any library opens it. The central directory's sizes are
 * the sender's word, so every member is also inflated against what is left of the budget: a member that
 * lies about its size stops the check at the budget, not at the end of its data.
 */
export function checkZipContainer(bytes: Buffer, maxUnzippedBytes: number, maxEntries: number): void {
  const eocd = findEndOfCentralDirectory(bytes);
  if (eocd < 0) throw new ImportRefusal("The file is not a valid Office document");
  const entries = bytes.readUInt16LE(eocd + 10);
  const dirOffset = bytes.readUInt32LE(eocd + 16);
  if (entries > maxEntries) throw new ImportRefusal("The file holds too many parts");
  let budget = maxUnzippedBytes;
  let at = dirOffset;
  for (let i = 0; i < entries; i++) {
    if (at + 46 > bytes.length || bytes.readUInt32LE(at) !== 0x02014b50) {
      throw new ImportRefusal("The file is not a valid Office document");
    }
    const method = bytes.readUInt16LE(at + 10);
    const compressed = bytes.readUInt32LE(at + 20);
    const declared = bytes.readUInt32LE(at + 24);
    const nameLength = bytes.readUInt16LE(at + 28);
    const extraLength = bytes.readUInt16LE(at + 30);
    const commentLength = bytes.readUInt16LE(at + 32);
    const local = bytes.readUInt32LE(at + 42);
    if (declared > budget) throw tooBig();
    if (local + 30 > bytes.length || bytes.readUInt32LE(local) !== 0x04034b50) {
      throw new ImportRefusal("The file is not a valid Office document");
    }
    const dataStart = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const data = bytes.subarray(dataStart, Math.min(bytes.length, dataStart + compressed));
    let actual: number;
    if (method === 0) actual = data.length;
    else if (method === 8) {
      try {
        actual = inflateRawSync(data, { maxOutputLength: budget + 1 }).length;
      } catch (error) {
        if ((error as { code?: string }).code === "ERR_BUFFER_TOO_LARGE") throw tooBig();
        throw new ImportRefusal("The file is damaged and cannot be read");
      }
    } else throw new ImportRefusal("The file uses a compression this service does not read");
    if (actual > budget) throw tooBig();
    budget -= actual;
    at += 46 + nameLength + extraLength + commentLength;
  }
}

const tooBig = () => new ImportRefusal("The file unpacks to too much data to import");

function findEndOfCentralDirectory(bytes: Buffer): number {
  const stop = Math.max(0, bytes.length - 22 - 0xffff);
  for (let i = bytes.length - 22; i >= stop; i--) {
    if (bytes.readUInt32LE(i) === 0x06054b50) return i;
  }
  return -1;
}

import { badRequest } from "./errors.js";

type Source = Record<string, unknown>;

interface IntOptions {
  min?: number;
  max?: number;
}
interface StringOptions {
  /** Refuse texts that are empty after trimming. */
  nonBlank?: boolean;
  /** Refuse texts shorter than this many characters (blanks count). */
  minLength?: number;
  trim?: boolean;
  maxLength?: number;
}

const DIGITS = /^-?\d+$/;

/**
 * Typed access to the fields of a JSON body or a query string, answering 400 with the field's name
 * on anything missing or of the wrong type. Ids are accepted as numbers or digit texts, because
 * route parameters reach the client as text and it sends some of them unchanged.
 */
export class Fields {
  constructor(private readonly source: Source) {}

  static fromQuery(params: URLSearchParams): Fields {
    const source: Source = {};
    for (const [key, value] of params) if (!(key in source)) source[key] = value;
    return new Fields(source);
  }

  has(name: string): boolean {
    const value = this.source[name];
    return value !== undefined && value !== null;
  }

  raw(name: string): unknown {
    return this.source[name];
  }

  optionalInt(name: string, options: IntOptions = {}): number | undefined {
    const value = this.source[name];
    if (value === undefined || value === null || value === "") return undefined;
    let n: number;
    if (typeof value === "number") n = value;
    else if (typeof value === "string" && DIGITS.test(value.trim())) n = Number(value.trim());
    else throw badRequest(`${name} must be an integer`);
    if (!Number.isSafeInteger(n)) throw badRequest(`${name} must be an integer`);
    if (options.min !== undefined && n < options.min) throw badRequest(`${name} must be at least ${options.min}`);
    if (options.max !== undefined && n > options.max) throw badRequest(`${name} must be at most ${options.max}`);
    return n;
  }

  int(name: string, options: IntOptions = {}): number {
    const n = this.optionalInt(name, options);
    if (n === undefined) throw badRequest(`${name} is required`);
    return n;
  }

  /** Any finite number, fractions included; digit texts are accepted as for integers. */
  optionalNumber(name: string, options: IntOptions = {}): number | undefined {
    const value = this.source[name];
    if (value === undefined || value === null || value === "") return undefined;
    let n: number;
    if (typeof value === "number") n = value;
    else if (typeof value === "string" && /^-?\d+(\.\d+)?$/.test(value.trim())) n = Number(value.trim());
    else throw badRequest(`${name} must be a number`);
    if (!Number.isFinite(n)) throw badRequest(`${name} must be a number`);
    if (options.min !== undefined && n < options.min) throw badRequest(`${name} must be at least ${options.min}`);
    if (options.max !== undefined && n > options.max) throw badRequest(`${name} must be at most ${options.max}`);
    return n;
  }

  id(name: string): number {
    return this.int(name, { min: 1 });
  }

  optionalString(name: string, options: StringOptions = {}): string | undefined {
    const value = this.source[name];
    if (value === undefined || value === null) return undefined;
    if (typeof value !== "string") throw badRequest(`${name} must be a text`);
    const text = options.trim ? value.trim() : value;
    if (options.nonBlank && text.trim() === "") throw badRequest(`${name} must not be empty`);
    if (options.minLength !== undefined && [...text].length < options.minLength) {
      throw badRequest(options.minLength === 1 ? `${name} must not be empty` : `${name} must be at least ${options.minLength} characters`);
    }
    if (options.maxLength !== undefined && [...text].length > options.maxLength) {
      throw badRequest(`${name} must be at most ${options.maxLength} characters`);
    }
    return text;
  }

  string(name: string, options: StringOptions = {}): string {
    const text = this.optionalString(name, options);
    if (text === undefined) throw badRequest(`${name} is required`);
    return text;
  }

  optionalEnum<T extends string | number>(name: string, allowed: readonly T[]): T | undefined {
    const value = this.source[name];
    if (value === undefined || value === null || value === "") return undefined;
    const match = allowed.find((a) => a === value || (typeof a === "number" && typeof value === "string" && String(a) === value.trim()));
    if (match === undefined) throw badRequest(`${name} must be one of ${allowed.join(", ")}`);
    return match;
  }

  enumValue<T extends string | number>(name: string, allowed: readonly T[]): T {
    const value = this.optionalEnum(name, allowed);
    if (value === undefined) throw badRequest(`${name} is required`);
    return value;
  }

  optionalBool(name: string): boolean | undefined {
    const value = this.source[name];
    if (value === undefined || value === null) return undefined;
    if (typeof value === "boolean") return value;
    if (value === 0 || value === 1) return value === 1;
    throw badRequest(`${name} must be true or false`);
  }

  /** A list of texts; non-text entries are refused rather than silently dropped. */
  optionalStringList(name: string): string[] | undefined {
    const value = this.source[name];
    if (value === undefined || value === null) return undefined;
    if (!Array.isArray(value) || value.some((v) => typeof v !== "string")) {
      throw badRequest(`${name} must be a list of texts`);
    }
    return value as string[];
  }

  idList(name: string): number[] {
    const value = this.source[name];
    if (!Array.isArray(value) || value.length === 0) throw badRequest(`${name} must be a non-empty list of ids`);
    return value.map((v, i) => new Fields({ [`${name}[${i}]`]: v }).id(`${name}[${i}]`));
  }

  /** A nested object's fields, read with the same checks. */
  object(name: string): Fields {
    const value = this.source[name];
    if (value === null || typeof value !== "object" || Array.isArray(value)) throw badRequest(`${name} must be an object`);
    return new Fields(value as Source);
  }

  optionalObjectList(name: string): Record<string, unknown>[] | undefined {
    const value = this.source[name];
    if (value === undefined || value === null) return undefined;
    if (!Array.isArray(value) || value.some((v) => v === null || typeof v !== "object" || Array.isArray(v))) {
      throw badRequest(`${name} must be a list of objects`);
    }
    return value as Record<string, unknown>[];
  }
}

export interface Paging {
  page: number;
  size: number;
  offset: number;
}

export function readPaging(fields: Fields, defaults = { page: 1, size: 10 }, maxSize = 100): Paging {
  const page = fields.optionalInt("page", { min: 1 }) ?? defaults.page;
  const size = fields.optionalInt("size", { min: 1, max: maxSize }) ?? defaults.size;
  return { page, size, offset: (page - 1) * size };
}

/** Escapes LIKE wildcards so a keyword matches literally. Used with ESCAPE '\'. */
export function likePattern(keyword: string): string {
  return `%${keyword.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
}

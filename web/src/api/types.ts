/**
 * Request and reply shapes of the service API. Only the fields that more
 * than one screen relies on are named; replies may carry more.
 */

/** Fields that often stand beside a reply's own fields. */
export interface ApiEnvelope {
  code?: number;
  message?: string;
}

/** The body of a failed reply. */
export interface ApiErrorBody {
  code: number;
  message: string;
}

export type ApiReply = ApiEnvelope & Record<string, unknown>;

export interface UserInfo extends ApiEnvelope {
  user_id: number | string;
  user_name: string;
  full_name?: string;
  is_member?: boolean;
  /** ISO date-time, or empty. */
  membership_expired_at?: string;
  remain_points?: number;
  /** Coupons the user can still redeem on the charge page; the sidebar badges its entry with the count. */
  coupon_available_count?: number;
  [field: string]: unknown;
}

export interface RecordListEntry {
  id: number;
  company: string;
  position: string;
  status: number;
  /** Unix seconds. */
  start_time: number;
  /** Seconds. */
  duration: number;
  /** Seconds. */
  consume_time: number;
  [field: string]: unknown;
}

export interface CopilotRecordParams {
  page?: number;
  size?: number;
  type?: number;
  keyword?: string;
  status?: number;
  sort_order?: "desc" | "asc";
}

export interface CopilotRecordReply extends ApiEnvelope {
  records: RecordListEntry[];
  count: number;
  [field: string]: unknown;
}

export interface RecordIdParams {
  record_id: number | string;
}

export interface PageParams {
  page?: number;
  size?: number;
}

export interface KnowledgeQaListParams extends PageParams {
  keyword?: string;
  group_id?: number | string;
}

export interface CopilotCreateReply extends ApiEnvelope {
  record_id: number;
  [field: string]: unknown;
}

export interface CopilotScreenshotReply extends ApiEnvelope {
  image_url?: unknown;
  [field: string]: unknown;
}

export interface HotwordGroupEntry {
  id: number;
  group_name: string;
  word_count?: number;
  pinned_count?: number;
  /** False marks a disabled library; absent counts as ready. */
  enabled?: boolean;
  last_used_at?: number;
  updated_at?: number;
  created_at?: number;
  [field: string]: unknown;
}

export interface HotwordGroupListReply extends ApiEnvelope {
  list: HotwordGroupEntry[];
  count?: number;
  total?: number;
  [field: string]: unknown;
}

export interface HotwordEntry {
  word: string;
  pinned?: boolean;
}

export interface HotwordListReply extends ApiEnvelope {
  list: HotwordEntry[];
}

export interface HotwordListParams {
  group_id: number;
}

export interface TranslationCapabilitiesReply extends ApiEnvelope {
  protocol_version?: number;
  available?: boolean;
  [field: string]: unknown;
}

export interface ShortTokenReply extends ApiEnvelope {
  short_token: string;
  [field: string]: unknown;
}

/** A short token opens one record's sync channel, as the desktop ("host") or as a viewer. */
export interface ShortTokenParams {
  record_id: number | string;
  role: "host" | "viewer";
}

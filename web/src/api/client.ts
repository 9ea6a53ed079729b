/**
 * The shared HTTP client for the service's API host and the helpers that
 * streams, direct fetch calls and sockets use to decorate their own requests.
 */
import axios, { AxiosHeaders, type AxiosRequestConfig, type AxiosResponse } from "axios";
import { clearAuthSession, getAuthToken } from "@/auth/tokenStore";
import { getEndpointConfig } from "@/config/endpoints";

export const CLIENT_REGION = "US";
export const REGION_HEADER = "X-Client-Region";
export const REGION_PARAM = "client_region";
export const TOKEN_HEADER = "jwt-token";
export const SESSION_CLEANUP_WARNING = "Secure session cleanup requires retry.";

export function getClientRegion(): string {
  return CLIENT_REGION;
}

export function getRequestToken(): string | null {
  return getAuthToken();
}

export function getRegionHeaders(): Record<string, string> {
  return { [REGION_HEADER]: getClientRegion() };
}

/** Sets the region parameter on a socket address, keeping its other parameters. */
export function withRegionParam(url: URL): URL {
  url.searchParams.set(REGION_PARAM, getClientRegion());
  return url;
}

/** Headers for event streams and direct fetch calls (which send cookies themselves). */
export function buildAuthHeaders(): Record<string, string> {
  const headers = getRegionHeaders();
  const token = getRequestToken();
  if (token) headers[TOKEN_HEADER] = token;
  return headers;
}

export const apiClient = axios.create({
  baseURL: getEndpointConfig().API_BASE_URL,
  withCredentials: true,
});

apiClient.interceptors.request.use((config) => {
  const headers = AxiosHeaders.from(config.headers);
  headers.set(REGION_HEADER, getClientRegion());
  // Read per request: a sign-in or sign-out applies to the very next call.
  const token = getAuthToken();
  if (token) headers.set(TOKEN_HEADER, token);
  config.headers = headers;
  return config;
});

apiClient.interceptors.response.use(undefined, (error: unknown) => {
  const status = axios.isAxiosError(error) ? error.response?.status : undefined;
  if (status === 401 || status === 403) {
    // The service no longer accepts the token: sign out locally without
    // holding up the caller, which still receives the error.
    clearAuthSession().catch(() => {
      console.warn(SESSION_CLEANUP_WARNING);
    });
  }
  return Promise.reject(error);
});

/** The transport of every endpoint hook: the description goes to the client unchanged. */
export function apiRequest<T = unknown, D = unknown>(
  config: AxiosRequestConfig<D>,
): Promise<AxiosResponse<T, D>> {
  return apiClient.request<T, AxiosResponse<T, D>, D>(config);
}

// Calls of the mock-interview pages.

export type ApiParams = Record<string, unknown>;

export async function getRealtimeMockRecords<T = unknown>(params?: ApiParams): Promise<T> {
  return (await apiRequest<T>({ method: "GET", url: "/realtime_mock/record", params })).data;
}

export async function getRealtimeMockDetail<T = unknown>(params?: ApiParams): Promise<T> {
  return (await apiRequest<T>({ method: "GET", url: "/realtime_mock/detail", params })).data;
}

export async function finishRealtimeMock<T = unknown>(data?: unknown): Promise<T> {
  return (await apiRequest<T>({ method: "POST", url: "/realtime_mock/finish", data })).data;
}

/**
 * The viewer page's own service client: the link's short token instead of a sign-in, so a phone
 * that never signed in can follow, and a signed-in browser never sends its account token here.
 */
import axios, { AxiosHeaders, type AxiosInstance } from "axios";
import { getClientRegion, REGION_HEADER } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";

export const SHORT_TOKEN_HEADER = "Short-Token";

export function createSyncApiClient(token: string | null | undefined, baseURL = getEndpointConfig().API_BASE_URL): AxiosInstance {
  const headers = new AxiosHeaders();
  headers.set(REGION_HEADER, getClientRegion());
  headers.set("Content-Type", "application/json");
  if (token) headers.set(SHORT_TOKEN_HEADER, token);
  return axios.create({ baseURL, withCredentials: true, headers });
}

export function isUnauthorizedError(error: unknown): boolean {
  return axios.isAxiosError(error) && error.response?.status === 401;
}

/**
 * Headers for a picture of a tool's trace. The link's token goes only to the service's own hosts:
 * a web-search result's picture lives on anybody's server.
 */
export function toolImageHeaders(imageUrl: string, token: string | null | undefined): Record<string, string> {
  if (!token) return {};
  let origin: string;
  try {
    origin = new URL(imageUrl).origin;
  } catch {
    return {};
  }
  const { API_BASE_URL, STATIC_BASE_URL } = getEndpointConfig();
  const own = [API_BASE_URL, STATIC_BASE_URL].map((base) => {
    try {
      return new URL(base).origin;
    } catch {
      return null;
    }
  });
  return own.includes(origin) ? { [SHORT_TOKEN_HEADER]: token } : {};
}

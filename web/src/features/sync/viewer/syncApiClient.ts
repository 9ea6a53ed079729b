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

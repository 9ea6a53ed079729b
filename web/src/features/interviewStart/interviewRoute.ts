/** The session route of a record; a written test is told apart by its `source` query. */
export const INTERVIEW_SESSION_ROUTE = "/interview/:slug";
export const WRITTEN_TEST_SOURCE = "written-test";

export type InterviewRouteKind = "interview" | "writtenTest";

/** A route pattern; fill `slug` with the record id through the router's `params`. */
export function getInterviewRoute(kind?: InterviewRouteKind | string): string {
  return kind === "writtenTest" ? `${INTERVIEW_SESSION_ROUTE}?source=${WRITTEN_TEST_SOURCE}` : INTERVIEW_SESSION_ROUTE;
}

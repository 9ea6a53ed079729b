import { lazy } from "react";
import { TestModeOnly } from "../TestModeOnly";

const AnswersDemo = lazy(() => import("../answers/AnswersDemo"));
const SessionBench = lazy(() => import("../answers/SessionBench"));

export default function AnswersTestPage() {
  const params = new URLSearchParams(window.location.search);
  return (
    <TestModeOnly>
      {params.get("bench") === "session" ? <SessionBench recordId={params.get("record") ?? ""} /> : <AnswersDemo />}
    </TestModeOnly>
  );
}

import { lazy } from "react";
import { TestModeOnly } from "../TestModeOnly";

const AnswersDemo = lazy(() => import("../answers/AnswersDemo"));

export default function AnswersTestPage() {
  return (
    <TestModeOnly>
      <AnswersDemo />
    </TestModeOnly>
  );
}

import { lazy } from "react";
import { TestModeOnly } from "../TestModeOnly";

const TtsDemo = lazy(() => import("../tts/TtsDemo"));

export default function TtsTestPage() {
  return (
    <TestModeOnly>
      <TtsDemo />
    </TestModeOnly>
  );
}

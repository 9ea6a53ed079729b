import { Brain, Calculator, Camera, Code2, Globe, ImageIcon, Volume2, Zap } from "lucide-react";
import type { ToolRowId } from "./toolRules";

export const TOOL_ROW_ICONS: Record<ToolRowId, JSX.Element> = {
  fastResponse: <Zap aria-hidden />,
  deepThink: <Brain aria-hidden />,
  webSearch: <Globe aria-hidden />,
  codeInterpreter: <Code2 aria-hidden />,
  calculator: <Calculator aria-hidden />,
  imageProcess: <ImageIcon aria-hidden />,
  tts: <Volume2 aria-hidden />,
  autoScreenshot: <Camera aria-hidden />,
};

import type { ServiceModule } from "../services.js";
import { asrModule } from "./asr.js";
import { copilotModule } from "./copilot.js";
import { knowledgeModule } from "./knowledge.js";
import { loginModule } from "./login.js";
import { memberGrowthModule, memberGrowthTestControlModule } from "./memberGrowth.js";
import { questionModule } from "./question.js";
import { resumeModule } from "./resume.js";
import { testControlModule } from "./testControl.js";
import { authModule } from "./auth.js";
import { userModule } from "./user.js";

/** Every endpoint family of the service; a new family adds its module here. */
export const defaultModules: ServiceModule[] = [
  userModule,
  memberGrowthModule,
  loginModule,
  authModule,
  copilotModule,
  questionModule,
  knowledgeModule,
  resumeModule,
  asrModule,
  testControlModule,
  memberGrowthTestControlModule,
];

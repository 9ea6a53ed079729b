import type { ServiceModule } from "../services.js";
import { asrModule } from "./asr/index.js";
import { copilotModule } from "./copilot.js";
import { knowledgeModule } from "./knowledge.js";
import { hotwordModule } from "./hotword.js";
import { memberGrowthModule, memberGrowthTestControlModule } from "./memberGrowth.js";
import { answersModule } from "./answers/index.js";
import { memberGrowthModule, memberGrowthTestControlModule } from "./memberGrowth.js";
import { readinessModule } from "./readiness.js";
import { releasesModule } from "./releases.js";
import { translationModule } from "./translation.js";
import { resumeModule } from "./resume.js";
import { screenshotModule } from "./screenshot.js";
import { syncModule } from "./sync/index.js";
import { testControlModule } from "./testControl/index.js";
import { authModule, loginModule } from "./auth/index.js";
import { userModule } from "./user.js";

/** Every endpoint family of the service; a new family adds its module here. */
export const defaultModules: ServiceModule[] = [
  userModule,
  memberGrowthModule,
  loginModule,
  authModule,
  copilotModule,
  answersModule,
  screenshotModule,
  readinessModule,
  translationModule,
  knowledgeModule,
  hotwordModule,
  resumeModule,
  asrModule,
  syncModule,
  releasesModule,
  testControlModule,
  memberGrowthTestControlModule,
];

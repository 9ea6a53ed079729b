import type { ServiceModule } from "../services.js";
import { asrModule } from "./asr/index.js";
import { ttsModule } from "./tts/index.js";
import { copilotModule } from "./copilot.js";
import { knowledgeModule } from "./knowledge.js";
import { knowledgeImportModule } from "./knowledgeImport.js";
import { hotwordModule } from "./hotword.js";
import { memberGrowthModule, memberGrowthTestControlModule } from "./memberGrowth.js";
import { answersModule } from "./answers/index.js";
import { aiToolsModule } from "./aiTools.js";
import { readinessModule } from "./readiness.js";
import { releasesModule } from "./releases.js";
import { tutorialModule } from "./tutorial.js";
import { translationModule } from "./translation/index.js";
import { resumeModule } from "./resume.js";
import { predictionModule, predictionTestControlModule } from "./prediction.js";
import { mockInterviewModule } from "./mockInterview/index.js";
import { screenshotModule } from "./screenshot.js";
import { syncModule } from "./sync/index.js";
import { testControlModule } from "./testControl/index.js";
import { authModule, loginModule } from "./auth/index.js";
import { userModule } from "./user.js";
import { referralModule, referralTestControlModule } from "./referral.js";
import { checkoutModule, checkoutTestControlModule } from "./checkout.js";

/** Every endpoint family of the service; a new family adds its module here. */
export const defaultModules: ServiceModule[] = [
  userModule,
  memberGrowthModule,
  referralModule,
  checkoutModule,
  loginModule,
  authModule,
  copilotModule,
  answersModule,
  aiToolsModule,
  screenshotModule,
  readinessModule,
  translationModule,
  knowledgeModule,
  knowledgeImportModule,
  hotwordModule,
  resumeModule,
  predictionModule,
  mockInterviewModule,
  tutorialModule,
  asrModule,
  ttsModule,
  syncModule,
  releasesModule,
  testControlModule,
  memberGrowthTestControlModule,
  referralTestControlModule,
  checkoutTestControlModule,
  predictionTestControlModule,
];

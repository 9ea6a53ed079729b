/**
 * The Azure transport bound to the real SDK. Only loaded with `import()` when a session is handed
 * to Azure: the SDK is large and most sessions never need it.
 */
import * as SpeechSDK from "microsoft-cognitiveservices-speech-sdk";
import {
  AzureSpeechTransport,
  type AzureSpeechSdk,
  type CreateAzureSpeechTransport,
} from "./azureSpeechTransport";

const sdk: AzureSpeechSdk = SpeechSDK;

export const createAzureSpeechTransport: CreateAzureSpeechTransport = (direct, callbacks) =>
  new AzureSpeechTransport(direct, callbacks, sdk);

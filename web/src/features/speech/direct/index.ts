/**
 * The providers a recognition task can be handed to. `SpeechSocket` opens one of these links when
 * the service answers "direct-speech".
 */
import type { DirectSpeechOpener, WebSocketLike } from "../speechSocket";
import { AzureLink, loadAzureSpeechTransport, type LoadAzureSpeechTransport } from "./azureLink";
import { DirectSpeechError, type DirectLink } from "./directLink";
import { ElevenLabsLink } from "./elevenLabsLink";
import { ELEVENLABS_BASE_URL } from "./elevenLabsUrl";

export interface DirectSpeechDeps {
  /** The provider socket for ElevenLabs. */
  createSocket?: (url: string) => WebSocketLike;
  elevenLabsBaseUrl?: string;
  loadAzureTransport?: LoadAzureSpeechTransport;
}

export function createDirectSpeechOpener(deps: DirectSpeechDeps = {}): DirectSpeechOpener {
  return (direct, context) => {
    // A hand-over without a provider predates Azure support: it means ElevenLabs.
    const provider = direct.provider ?? "elevenlabs";
    let link: DirectLink;
    if (provider === "azure") {
      link = new AzureLink(direct, context, deps.loadAzureTransport ?? loadAzureSpeechTransport);
    } else if (provider === "elevenlabs") {
      link = new ElevenLabsLink(direct, context, {
        baseUrl: deps.elevenLabsBaseUrl ?? ELEVENLABS_BASE_URL,
        createSocket: deps.createSocket ?? ((url) => new WebSocket(url) as WebSocketLike),
      });
    } else {
      throw new DirectSpeechError("Unsupported speech provider");
    }
    try {
      link.start();
    } catch (error) {
      link.close();
      throw error;
    }
    return link;
  };
}

export { DirectSpeechError } from "./directLink";
export { elevenLabsRealtimeUrl, resolveElevenLabsBaseUrl, DEFAULT_ELEVENLABS_BASE_URL } from "./elevenLabsUrl";
export { AZURE_SPEECH_REGIONS, type CreateAzureSpeechTransport } from "./azureSpeechTransport";

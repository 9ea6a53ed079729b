/** The read-aloud client as a page makes it: one player, the user's stored speed. */
import { readTtsSpeed } from "@/features/window";
import { StreamingAudioPlayer } from "./streamingAudioPlayer";
import { TTSWebSocketClient, type TTSClientOptions } from "./ttsClient";
import type { TTSConfig } from "./ttsFrames";

export interface ReadAloud {
  client: TTSWebSocketClient;
  player: StreamingAudioPlayer;
}

export function createReadAloud(
  config: Partial<TTSConfig> = {},
  { url, player = new StreamingAudioPlayer(), ...options }: TTSClientOptions & { url?: string; player?: StreamingAudioPlayer } = {},
): ReadAloud {
  const client = new TTSWebSocketClient(url, { speed: readTtsSpeed(), ...config }, options);
  client.setAudioPlayer(player);
  return { client, player };
}

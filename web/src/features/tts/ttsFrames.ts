/** The frames of the synthesis socket and the client's defaults. */

export interface TTSConfig {
  model: string;
  /** Empty: the service chooses. */
  voice: string;
  format: string;
  sample_rate: number;
  /** Not sent: it becomes the player's playback rate. */
  speed: number;
  pitch: number;
  volume: number;
  text_type: string;
}

export const DEFAULT_TTS_CONFIG: TTSConfig = {
  model: "azure-neural",
  voice: "",
  format: "mp3",
  sample_rate: 22050,
  speed: 1,
  pitch: 1,
  volume: 50,
  text_type: "PlainText",
};

export interface TTSFrame {
  header: { action: string; task_id: string; streaming: "duplex" };
  payload: Record<string, unknown>;
}

/** "task-", the time in milliseconds, "-" and up to 9 random base-36 characters. */
export function createTtsTaskId(now: number = Date.now()): string {
  return `task-${now}-${Math.random().toString(36).slice(2, 11)}`;
}

const header = (action: string, taskId: string) => ({ action, task_id: taskId, streaming: "duplex" as const });

export function runTaskFrame(taskId: string, config: TTSConfig): TTSFrame {
  return {
    header: header("run-task", taskId),
    payload: {
      task_group: "audio",
      task: "tts",
      function: "SpeechSynthesizer",
      model: config.model,
      parameters: {
        text_type: config.text_type,
        voice: config.voice,
        format: config.format,
        sample_rate: config.sample_rate,
        volume: config.volume,
        // Speed is applied by the player, so the service always speaks at its own pace.
        rate: 1,
        pitch: config.pitch,
      },
      input: {},
    },
  };
}

export function continueTaskFrame(taskId: string, text: string): TTSFrame {
  return { header: header("continue-task", taskId), payload: { input: { text } } };
}

export function finishTaskFrame(taskId: string): TTSFrame {
  return { header: header("finish-task", taskId), payload: { input: {} } };
}

/** Base64 to bytes; a damaged piece decodes to nothing rather than failing the task. */
export function decodeBase64Audio(text: string): Uint8Array {
  try {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return new Uint8Array(0);
  }
}

export function joinPieces(pieces: readonly Uint8Array[]): Uint8Array<ArrayBuffer> {
  const total = pieces.reduce((sum, piece) => sum + piece.byteLength, 0);
  const joined = new Uint8Array(total);
  let at = 0;
  for (const piece of pieces) {
    joined.set(piece, at);
    at += piece.byteLength;
  }
  return joined;
}

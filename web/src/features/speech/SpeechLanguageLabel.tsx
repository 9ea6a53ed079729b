import { SPEECH_LANGUAGE_FLAGS } from "./speechLanguageFlags";
import type { SpeechLanguageCode } from "./speechLanguages";

export interface SpeechLanguageLabelProps {
  code?: string;
  label: string;
}

export function SpeechLanguageLabel({ code, label }: SpeechLanguageLabelProps) {
  const flag = code ? SPEECH_LANGUAGE_FLAGS[code as SpeechLanguageCode] : undefined;
  return (
    <span className="inline-flex items-center gap-2">
      {flag ? (
        <img
          src={flag}
          alt=""
          aria-hidden="true"
          width={20}
          height={15}
          className="h-[15px] w-5 shrink-0 rounded-sm ring-1 ring-black/10"
        />
      ) : null}
      <span className="font-medium">{label}</span>
    </span>
  );
}

import { startTransition, useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { useTranslation } from "react-i18next";
import { useCopilotCreateMutation } from "@/api/endpoints";
import type { CopilotCreateReply } from "@/api/types";
import { useNavigate } from "@/router";
import { INTERVIEW_SESSION_ROUTE } from "./interviewRoute";
import { InterviewStarter } from "./interviewStarter";
import { buildCreateInterviewBody, isOfferedLanguage, type CreateInterviewBody, type StartInterviewValues } from "./startInterviewForm";
import { startErrorText } from "./startErrorText";
import type { useStartInterviewForm } from "./useStartInterviewForm";
import type { StartInterviewOptions } from "./useStartInterviewOptions";

export interface InterviewStartOptions {
  form: ReturnType<typeof useStartInterviewForm>;
  options: StartInterviewOptions;
  /** Replace the current entry (the dialog's modal location) rather than push. */
  replace: boolean;
  /** Runs after the language check and before any request; false stops the submission. */
  beforeSend?: () => boolean;
}

/**
 * Submitting either start form: the language must be one offered, then the probe and the create
 * request run through one starter, and the new record opens in its session page.
 */
export function useInterviewStart({ form, options, replace, beforeSend }: InterviewStartOptions) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const create = useCopilotCreateMutation<CopilotCreateReply, CreateInterviewBody>({ mutation: { meta: { handlesError: true } } });
  const createRef = useRef(create.mutateAsync);
  createRef.current = create.mutateAsync;
  const [inFlight, setInFlight] = useState(false);
  const [starter] = useState(() => new InterviewStarter({ create: (body) => createRef.current(body), onInFlightChange: setInFlight }));

  const submit = form.handleSubmit(async (values: StartInterviewValues) => {
    if (!isOfferedLanguage(values.language_name, options.languages)) {
      form.setError("language_name", { type: "manual", message: t("interview.startModal.languageUnavailable") });
      return;
    }
    if (beforeSend && !beforeSend()) return;
    const outcome = await starter.start(buildCreateInterviewBody(values));
    if (outcome.kind === "created") {
      startTransition(() => navigate(INTERVIEW_SESSION_ROUTE, { params: { slug: outcome.recordId }, replace }));
    } else if (outcome.kind === "failed") {
      toast.error(startErrorText(outcome.error, t));
    }
  });

  return { starter, submit, inFlight, pending: create.isPending };
}

/** Aborts the latest submission when the dialog goes away by any road. */
export function useDisposeOnUnmount(starter: InterviewStarter): void {
  useEffect(() => () => starter.dispose(), [starter]);
}

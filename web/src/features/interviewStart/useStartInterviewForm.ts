import { useMemo } from "react";
import { useForm, type Resolver } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useTranslation } from "react-i18next";
import { createStartInterviewSchema, defaultStartInterviewValues, type StartInterviewValues } from "./startInterviewForm";

/** The form validates on every change, with messages in the current interface language. */
export function useStartInterviewForm(resumeId?: number) {
  const { t, i18n } = useTranslation();
  const resolver = useMemo(
    () =>
      zodResolver(
        createStartInterviewSchema({
          company: t("interview.startModal.companyPlaceholder"),
          position: t("interview.startModal.positionPlaceholder"),
        }),
      ) as Resolver<StartInterviewValues>,
    // The messages follow the interface language.
    [t, i18n.language],
  );
  return useForm<StartInterviewValues>({
    resolver,
    mode: "onChange",
    defaultValues: defaultStartInterviewValues(resumeId),
  });
}

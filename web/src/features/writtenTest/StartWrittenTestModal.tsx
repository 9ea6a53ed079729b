import { startTransition, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Camera, Loader2 } from "lucide-react";
import { useForm, type Resolver } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useCopilotCreateMutation } from "@/api/endpoints";
import type { CopilotCreateReply } from "@/api/types";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Form, FormControl, FormDescription, FormField, FormItem, FormLabel, FormMessage } from "@/components/ui/form";
import { Textarea } from "@/components/ui/textarea";
import { AdvancedSection, CompanyPositionFields } from "@/features/interviewStart";
import { useModals, useNavigate } from "@/router";
import {
  EMPTY_START_WRITTEN_TEST_VALUES,
  buildCreateWrittenTestBody,
  createFailedText,
  createStartWrittenTestSchema,
  createdRecordId,
  writtenTestSessionTarget,
  type CreateWrittenTestBody,
  type StartWrittenTestValues,
} from "./startWrittenTestForm";

function useStartWrittenTestForm() {
  const { t, i18n } = useTranslation();
  const resolver = useMemo(
    () =>
      zodResolver(
        createStartWrittenTestSchema({
          company: t("writtenTest.startModal.companyPlaceholder"),
          position: t("writtenTest.startModal.positionPlaceholder"),
        }),
      ) as Resolver<StartWrittenTestValues>,
    // The messages follow the interface language.
    [t, i18n.language],
  );
  return useForm<StartWrittenTestValues>({ resolver, mode: "onChange", defaultValues: { ...EMPTY_START_WRITTEN_TEST_VALUES } });
}

/**
 * The start-assessment dialog: company, position and an optional answer style. A created record
 * opens in its session page, marked as a written test; a failure keeps the dialog and its values.
 */
export function StartWrittenTestModal() {
  const { t } = useTranslation();
  const modals = useModals();
  const navigate = useNavigate();
  const form = useStartWrittenTestForm();
  // The dialog reports a failure itself, so the shared toast for failed requests stays silent.
  const create = useCopilotCreateMutation<CopilotCreateReply, CreateWrittenTestBody>({ mutation: { meta: { handlesError: true } } });
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const pending = create.isPending;
  const close = useCallback(() => {
    if (!pending) modals.close();
  }, [pending, modals]);

  const submit = form.handleSubmit(async (values) => {
    let recordId: number | null = null;
    try {
      recordId = createdRecordId(await create.mutateAsync(buildCreateWrittenTestBody(values)));
    } catch (error) {
      toast.error(createFailedText(error, t));
      return;
    }
    if (recordId === null) {
      toast.error(t("writtenTest.startModal.createFailed"));
      return;
    }
    toast.success(t("writtenTest.startModal.createSuccess"));
    // Replacing the dialog's own entry closes it; Back then returns to the page below it.
    if (mounted.current) startTransition(() => navigate(writtenTestSessionTarget(recordId), { replace: true }));
  });

  const { isSubmitting } = form.formState;
  const guard = (event: Event) => {
    if (pending) event.preventDefault();
  };

  return (
    <Dialog open onOpenChange={(open) => !open && close()}>
      <DialogContent
        data-testid="start-written-test-dialog"
        onEscapeKeyDown={guard}
        onInteractOutside={guard}
        className="max-h-[calc(var(--app-dynamic-viewport-height)-1rem)] gap-0 overflow-y-auto p-0 sm:max-w-[500px]"
      >
        <DialogHeader className="px-5 pb-3 pt-5 text-left sm:px-6 sm:pt-6">
          <div className="flex items-center gap-3 pr-10">
            <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
              <Camera className="h-5 w-5" aria-hidden="true" />
            </span>
            <div className="min-w-0 space-y-1">
              <DialogTitle>{t("writtenTest.startModal.title")}</DialogTitle>
              <DialogDescription>{t("writtenTest.startModal.description")}</DialogDescription>
            </div>
          </div>
        </DialogHeader>
        <Form {...form}>
          <form noValidate onSubmit={submit} className="flex flex-col">
            <div className="flex flex-col gap-4 px-5 pb-4 pt-1 sm:px-6">
              <CompanyPositionFields
                texts="writtenTest.startModal"
                positionDescription={t("writtenTest.startModal.positionDescription")}
                companyTestId="written-test-company"
              />
              <AdvancedSection
                open={advancedOpen}
                onOpenChange={setAdvancedOpen}
                label={t("writtenTest.startModal.advancedSettings")}
                testId="written-test-advanced"
                className="rounded-xl border"
              >
                  <div className="border-t px-3 pb-4 pt-3">
                    <FormField
                      control={form.control}
                      name="style_prompt"
                      render={({ field }) => (
                        <FormItem>
                          <FormLabel>{t("writtenTest.startModal.stylePrompt")}</FormLabel>
                          <FormControl>
                            <Textarea
                              {...field}
                              placeholder={t("writtenTest.startModal.stylePromptPlaceholder")}
                              className="min-h-[80px] resize-none md:min-h-[80px]"
                              data-testid="written-test-style"
                            />
                          </FormControl>
                          <FormDescription>{t("writtenTest.startModal.stylePromptDescription")}</FormDescription>
                          <FormMessage />
                        </FormItem>
                      )}
                    />
                  </div>
              </AdvancedSection>
            </div>
            <div className="flex flex-col-reverse gap-2 border-t px-5 pb-[calc(0.75rem+env(safe-area-inset-bottom))] pt-3 sm:flex-row sm:justify-end sm:px-6 sm:pb-5">
              <Button
                type="button"
                variant="outline"
                disabled={pending}
                onClick={close}
                className="h-11 w-full rounded-full sm:w-auto sm:rounded-md md:h-9"
              >
                {t("writtenTest.startModal.cancel")}
              </Button>
              <Button
                type="submit"
                data-testid="written-test-submit"
                disabled={isSubmitting || pending}
                className="h-11 w-full rounded-full sm:w-auto sm:rounded-md md:h-9"
              >
                {pending && <Loader2 className="animate-spin" aria-hidden="true" />}
                {t("writtenTest.startModal.confirm")}
              </Button>
            </div>
          </form>
        </Form>
      </DialogContent>
    </Dialog>
  );
}

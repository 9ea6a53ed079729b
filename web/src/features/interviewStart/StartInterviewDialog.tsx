import { useCallback } from "react";
import { Loader2, MessagesSquare } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Form } from "@/components/ui/form";
import { useAuth } from "@/features/auth";
import { useModals, useNavigate } from "@/router";
import { RequiredFieldStrip } from "./RequiredFieldStrip";
import { AdvancedFields, BasicFields, type CreateNewTarget } from "./StartInterviewFields";
import { useDisposeOnUnmount, useInterviewStart } from "./useInterviewStart";
import { startInterviewModal } from "./useStartInterviewModal";
import { useStartInterviewForm } from "./useStartInterviewForm";
import { useStartInterviewOptions } from "./useStartInterviewOptions";

/**
 * The start form drawn over the current page: a centred panel from 640 px, a bottom sheet
 * below. It cannot be closed once the create request is on its way.
 */
export function StartInterviewDialog() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const { resumeId } = startInterviewModal.useProps();
  const modals = useModals();
  const navigate = useNavigate();
  const form = useStartInterviewForm(resumeId);
  const options = useStartInterviewOptions(isAuthenticated);
  const { starter, submit, inFlight, pending } = useInterviewStart({ form, options, replace: true });
  useDisposeOnUnmount(starter);

  const requestClose = useCallback(() => {
    if (starter.requestClose()) modals.close();
  }, [starter, modals]);

  const createNew = useCallback(
    (target: CreateNewTarget) => {
      if (starter.requestClose()) navigate(target, { replace: true });
    },
    [starter, navigate],
  );

  const { isSubmitting, isValid } = form.formState;
  const guard = (event: Event) => {
    if (inFlight) event.preventDefault();
  };

  return (
    <Dialog open onOpenChange={(open) => !open && requestClose()}>
      <DialogContent
        data-testid="start-interview-dialog"
        onEscapeKeyDown={guard}
        onInteractOutside={guard}
        className="h-[calc(var(--app-dynamic-viewport-height)-0.75rem)] max-h-none gap-0 overflow-hidden p-0 pb-0 sm:h-auto sm:max-h-[85vh] sm:max-w-[500px] sm:p-0"
      >
        <div className="mx-auto mt-2 h-1.5 w-10 shrink-0 rounded-full bg-muted-foreground/30 sm:hidden" aria-hidden="true" />
        <DialogHeader className="shrink-0 px-5 pb-3 pt-3 text-left sm:px-6 sm:pt-6">
          <div className="flex items-center gap-3 pr-10">
            <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
              <MessagesSquare className="h-5 w-5" aria-hidden="true" />
            </span>
            <div className="min-w-0 space-y-1">
              <DialogTitle>{t("interview.startModal.title")}</DialogTitle>
              <DialogDescription>{t("interview.startModal.description")}</DialogDescription>
            </div>
          </div>
        </DialogHeader>
        <Form {...form}>
          <form data-interview-setup-form="" noValidate onSubmit={submit} className="flex min-h-0 flex-1 flex-col">
            <div
              data-interview-setup-body=""
              className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto overscroll-contain px-5 pb-4 pt-1 sm:px-6"
            >
              <BasicFields options={options} />
              <AdvancedFields options={options} variant="dialog" onCreateNew={createNew} />
            </div>
            <div
              data-interview-setup-footer=""
              className="flex shrink-0 flex-col gap-3 border-t px-5 pb-[calc(0.75rem+env(safe-area-inset-bottom))] pt-3 sm:px-6 sm:pb-4"
            >
              <RequiredFieldStrip control={form.control} valid={isValid} className="sm:hidden" />
              <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
                <Button
                  type="button"
                  variant="outline"
                  disabled={pending}
                  onClick={requestClose}
                  className="h-11 w-full rounded-full sm:w-auto sm:rounded-md md:h-9"
                >
                  {t("interview.startModal.cancel")}
                </Button>
                <Button
                  type="submit"
                  data-testid="start-submit"
                  disabled={isSubmitting || pending || !isValid}
                  className="h-11 w-full rounded-full sm:w-auto sm:rounded-md md:h-9"
                >
                  {pending ? (
                    <>
                      <Loader2 className="animate-spin" aria-hidden="true" />
                      {t("interview.startModal.creating")}
                    </>
                  ) : (
                    <>
                      <span className="sm:hidden">{t("buttons.startInterview")}</span>
                      <span className="hidden sm:inline">{t("interview.startModal.confirm")}</span>
                    </>
                  )}
                </Button>
              </div>
            </div>
          </form>
        </Form>
      </DialogContent>
    </Dialog>
  );
}

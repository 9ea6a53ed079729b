import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { toast } from "sonner";
import { useKnowledgeGroupUpsertMutation } from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import { Button } from "@/components/ui/button";
import { useAuth } from "@/features/auth";
import { PageContainer, PageHeader, hasFromMeFlag, withFromMePath } from "@/features/layout";
import { useSignInPrompt } from "@/features/records";
import { useNavigate } from "@/router";
import { KnowledgeGroupFields } from "./KnowledgeGroupFields";
import type { KnowledgeType } from "./knowledgeGroups";
import { useRefreshKnowledge } from "./useKnowledgeData";

/** The phone layout's creation page; the group limit is held by the service. */
export function KnowledgeCreatePage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const { guard, dialog } = useSignInPrompt();
  const [name, setName] = useState("");
  const [type, setType] = useState<KnowledgeType>("qa");
  const create = useKnowledgeGroupUpsertMutation<{ id?: number }>();
  const refresh = useRefreshKnowledge();
  const navigate = useNavigate();
  const { search } = useLocation();
  const submit = () =>
    guard(() => {
      const trimmed = name.trim();
      if (!trimmed || create.isPending) return;
      create.mutate(
        { id: 0, group_name: trimmed, knowledge_type: type },
        {
          onSuccess: (reply) => {
            refresh();
            if (reply?.id) {
              const target = `/knowledge/${reply.id}`;
              navigate(hasFromMeFlag(search) ? withFromMePath(target) : target, { replace: true });
            }
          },
          onError: (error) => toast.error(toUserErrorMessageOr(error, t("knowledge.import.unknownError"))),
        },
      );
    });
  return (
    <PageContainer>
      <PageHeader title={t("knowledge.createGroup")} />
      <KnowledgeGroupFields name={name} type={type} onNameChange={setName} onTypeChange={setType} onSubmit={submit} />
      <div className="fixed inset-x-0 bottom-0 border-t bg-background p-3 md:static md:mt-4 md:border-0 md:p-0">
        <Button className="w-full md:w-auto" disabled={!name.trim() || create.isPending} onClick={submit}>
          {t("knowledge.dialog.createAndEnter")}
        </Button>
      </div>
      {!isAuthenticated && dialog}
    </PageContainer>
  );
}
